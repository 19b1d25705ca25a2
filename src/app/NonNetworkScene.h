#pragma once
// The first start without a network: asks to try again with a better
// connection; a tap ends the program with status 0.

#include "app/GateScene.h"

class NonNetworkScene : public GateScene {
 public:
  static engine::Ref<engine::Scene> createScene();
  NonNetworkScene();

 protected:
  void onGateTapped() override;
};
