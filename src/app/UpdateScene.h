#pragma once
// Blocks the game when this app version must be updated: a tap opens the
// product page; the scene stays, empty.

#include "app/GateScene.h"

class UpdateScene : public GateScene {
 public:
  static engine::Ref<engine::Scene> createScene();
  UpdateScene();

 protected:
  void onGateTapped() override;
};
