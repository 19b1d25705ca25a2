#pragma once
// The title: loads the texts, switches, tuning and progress into the game
// data, plays the music, and on a tap opens the stage select on the page of
// the last played stage.

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Layout.h"

class TitleScene : public engine::Layer {
 public:
  static engine::Ref<engine::Scene> createScene();
  // The title telling, on entry, that a screen couldn't be shown.
  static engine::Ref<engine::Scene> createSceneWithLayoutNotice();
  bool init() override;
  void onEnterTransitionDidFinish() override;
  ~TitleScene() override;

  // Where a tap on the title leads: by default the stage select on the
  // page of the last played stage, through a 1.8 s fade through black; the
  // trace records {"event":"stage-select","stage":N}.
  using StageSelectOpener = void (*)(int lastPlayedStage);
  static void setStageSelectOpener(StageSelectOpener opener);

  // Makes the title, with the notice below, where a screen whose layout
  // can't be loaded leads (the app does it at launch).
  static void becomeTheWayBackFromBrokenScreens();
  static constexpr const char* kLayoutNoticePopup = "layoutNoticePopup";
  static constexpr const char* kLayoutNoticeText = "画面を読み込めませんでした\nアプリを入れ直してください";

 private:
  void onTitleTapped();
  // When a screen couldn't be shown; on a title without its own picture
  // the tap that closes the popup leads on, as the title's tap does.
  void tellLayoutCannotBeShown();

  int lastPlayedStage_ = 0;
  bool pictureMissing_ = false;
  bool layoutNotice_ = false;
  engine::ui::Layout* panel_ = nullptr;
};
