#pragma once
// The pause menu: a scene pushed over the suspended stage, with the stage's
// background standing still, four buttons (back, retry, stage select,
// promotion wall) and, on tall screens, the text advertisement that the
// stage showed when its menu button was pressed.

#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/ui/Button.h"

class PopupMenu : public engine::Scene {
 public:
  // The menu's scene, or null when it can't be built (no menu opens).
  static engine::Ref<engine::Scene> createScene();
  ~PopupMenu() override;
  bool init() override;

  void playCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind kind);
  void retryCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind kind);
  void stageCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind kind);
  void gameCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind kind);

  engine::ui::Button* playButton = nullptr;
  engine::ui::Button* retryButton = nullptr;
  engine::ui::Button* stageButton = nullptr;
  engine::ui::Button* gameButton = nullptr;

 private:
  void addBackground();
  void addTextAdBand();
  engine::Ref<engine::TouchListener> swallowAll_;
};
