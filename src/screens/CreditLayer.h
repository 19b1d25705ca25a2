#pragma once
// The credits page, laid over the settings panel; it takes every touch
// while it is open and closes itself with its closing animation.

#include "engine/core/Scene.h"
#include "engine/ui/Widget.h"

class CreditLayer : public engine::Layer {
 public:
  static constexpr const char* kLayoutFile = "res/credit.csb";

  static engine::Ref<CreditLayer> create() { return engine::create<CreditLayer>(); }
  bool init() override;

  void buttonBackCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind type);
  void removeCreditLayer();

 private:
  engine::Node* root_ = nullptr;
};
