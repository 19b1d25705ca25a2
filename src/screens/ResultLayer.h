#pragma once
// The overlay that ends every stage: it shows the stars and the enemy
// counts handed over by the stage, plays the matching jingle, builds the
// line that a share posts, and offers the ways on: the stage list, a retry,
// the next stage (or the note that the next area is still locked), the
// promotion wall after a failure, and sharing.

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/render/OffscreenCanvas.h"
#include "engine/ui/Widget.h"
#include "screens/PopupShareAlert.h"
#include "ui/CsbFileManager.h"

class ResultLayer : public engine::Layer {
 public:
  static engine::Ref<ResultLayer> create();
  ~ResultLayer() override;
  bool init() override;
  // False when the layout has no contents for this outcome or no button
  // back to the select: the result can't be shown.
  bool showResult(int clearLevel, int defeated, int total);
  static constexpr const char* kLayout = "res/main_result.csb";

  void menuCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind kind);
  void resetCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind kind);
  void nextStageCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind kind);
  void gameCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind kind);
  void twitterShareCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind kind);
  void facebookShareCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind kind);
  void deletePopUp();
  void playSoundClear();
  void playSoundPerfect();
  void playSoundFailure();

  // Whether the next stage may start, as read for the outcome shown: in
  // bonus mode from the bonus progress, where the last bonus stage has none.
  static bool nextStageIsPlayable(int stage, bool bonusMode);

  std::string shareMessage;
  engine::WeakRef<PopupShareAlert> shareAlert;
  // The stage's snapshot, set by the stage; sharing is refused without it.
  engine::Ref<engine::OffscreenCanvas> screenshotTexture;
  engine::Node* rootNode = nullptr;
  engine::Node* contentsNode = nullptr;

 private:
  void share(PopupShareAlert::kShareType kind);
  void openAreaLockPopup();
  void startStarAnimation(const char* starName);
  void playJingle(const char* file);
  CsbFileManager csbManager;
  engine::Ref<engine::TouchListener> swallowAll_;
  // Set once a button has started leaving the screen: later taps do nothing.
  bool leaving_ = false;
};
