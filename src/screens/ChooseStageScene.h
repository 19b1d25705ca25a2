#pragma once
// The map of the normal stages: one page per area, nine stage frames to a
// page, in a list turned page by page with the arrows or a swipe.

#include "engine/core/Scene.h"

class ChooseStageScene : public engine::Layer {
 public:
  // A scene whose list opens on the page of `stage`; the layer is the
  // scene's child, and the scene is empty when the layer can't be built.
  static engine::Ref<engine::Scene> createScene(int stage);

  bool init() override;
};
