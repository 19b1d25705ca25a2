#pragma once
// Downloads the master document; its completion imports it off the main
// thread (DataManager::setMasterDataInBackground), the loading animation
// playing on, and then shows the title.

#include "engine/core/Scene.h"

class LoadScene : public engine::Layer {
 public:
  static engine::Ref<engine::Scene> createScene();
  bool init() override;
  void onEnterTransitionDidFinish() override;
  ~LoadScene() override;
};
