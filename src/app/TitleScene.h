#pragma once
// The title: loads the texts, switches, tuning and progress into the game
// data, plays the music, and on a tap opens the stage select on the page of
// the last played stage.

#include "engine/core/Scene.h"
#include "engine/ui/Layout.h"

class TitleScene : public engine::Layer {
 public:
  static engine::Ref<engine::Scene> createScene();
  bool init() override;
  void onEnterTransitionDidFinish() override;
  ~TitleScene() override;

  // Where a tap on the title leads: by default the stage select on the
  // page of the last played stage, through a 1.8 s fade through black; the
  // trace records {"event":"stage-select","stage":N}.
  using StageSelectOpener = void (*)(int lastPlayedStage);
  static void setStageSelectOpener(StageSelectOpener opener);

 private:
  void onTitleTapped();

  int lastPlayedStage_ = 0;
  engine::ui::Layout* panel_ = nullptr;
};
