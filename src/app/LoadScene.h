#pragma once
// Downloads the master document; its completion (DataManager::setMasterData)
// imports it and shows the title.

#include "engine/core/Scene.h"

class LoadScene : public engine::Layer {
 public:
  static engine::Ref<engine::Scene> createScene();
  bool init() override;
  void onEnterTransitionDidFinish() override;
  ~LoadScene() override;
};
