#pragma once
// The lessons of the first three stages: a dark veil over the stage, a
// short text, the finger that shows the swipe, the tap sign, and on stage 2
// two spotlights (holes in the veil) over the cut counter and the enemy
// counter. A lesson waits for a tap once it is fully shown; the last tap
// fades it out and clears DataManager::isTutorialActive.

#include "engine/core/Scene.h"
#include "engine/render/ClipNode.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Layout.h"
#include "ui/CsbFileManager.h"

class TutorialLayer : public engine::Layer {
 public:
  static engine::Ref<TutorialLayer> create();
  bool init() override;

  void tutorial1();
  void tutorial2();
  void tutorial3();
  void tutorial1_next();
  void tutorial3_next();
  void removeLayer();

  // Parts shown to the tests and the stage.
  engine::Node* container() const { return container_.get(); }
  engine::ui::Layout* tapPanel() const { return tapPanel_; }
  bool isArmed() const { return tapPanel_ && tapPanel_->isTouchEnabled(); }
  // The top line of the stage display, where the spotlights hang.
  static float displayTop();

 private:
  engine::Ref<engine::Sprite> makeVeil(int opacity);
  engine::Node* addText(const char* text, float size, engine::Vec2 position, const char* name = "");
  void placeTapSign();
  void showFinger(engine::Vec2 position, float scale);
  void showTapSign();
  void arm(std::function<void()> onTap);
  void disarm();
  engine::Ref<engine::ClipNode> spotlight(engine::Rect hole, engine::Ref<engine::Sprite> veil);
  void firstSpotlight();
  void secondSpotlight();

  engine::Ref<engine::Layer> container_;
  engine::Sprite* veil_ = nullptr;
  engine::ui::Layout* tapPanel_ = nullptr;
  engine::Node* tapSign_ = nullptr;
  engine::Node* finger_ = nullptr;
  bool firstSpotlight_ = true;
  CsbFileManager csbManager;
};
