#pragma once
// The select screen of the bonus stages, opened once the player has
// reviewed the app: the stage select's pages and frames, fed from the
// bonus progress, with a back button to the stage select.

#include "engine/core/Scene.h"

class ReviewStageScene : public engine::Layer {
 public:
  // A scene whose list opens on the page of bonus stage `stage`; the layer
  // is the scene's child, and the scene is empty when it can't be built.
  static engine::Ref<engine::Scene> createScene(int stage);

  bool init() override;
};
