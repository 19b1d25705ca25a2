#pragma once
// The first scene of every normal start: the splash, the advertising
// placements, and the request of the version document, whose completion
// (DataManager::confirmMasterVersion) chooses the next scene.

#include <string>

#include "engine/core/Scene.h"

class LoadVersionScene : public engine::Layer {
 public:
  static engine::Ref<engine::Scene> createScene();
  bool init() override;
  void onEnterTransitionDidFinish() override;
  ~LoadVersionScene() override;

  // The splash picture for a visible width in design units.
  static std::string splashFor(float visibleWidth);
};
