#pragma once
// What the forced-update and the offline scene share: on entry a message
// popup with a full-screen tap panel over it; a tap that ends on the panel
// removes both and runs the scene's action.

#include <string>

#include "engine/core/Scene.h"

class GateScene : public engine::Layer {
 public:
  void onEnterTransitionDidFinish() override;

 protected:
  GateScene(std::string popupName, std::string panelName, std::string message);
  // After the popup and the panel are gone.
  virtual void onGateTapped() = 0;
  void onTouchTransitionPanel();

 private:
  std::string popupName_;
  std::string panelName_;
  std::string message_;
};
