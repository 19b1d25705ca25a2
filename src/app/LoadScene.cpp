/*
 * Preloads the main music while the scene is being made, and starts the request for the master
 * document once the transition into the scene has finished.
 */
#include "app/LoadScene.h"

#include <cstdio>

#include "app/BootSceneParts.h"
#include "app/EngineCaches.h"
#include "data/DataManager.h"
#include "ui/SoundManager.h"

using namespace engine;

Ref<Scene> LoadScene::createScene() { return sceneWith(engine::create<LoadScene>(), "LoadScene"); }

bool LoadScene::init() {
  if (!Layer::init()) return false;
  char path[64];
  // Gives "sound/bgm_main.mp3", well within the 64 bytes.
  std::snprintf(path, sizeof path, "%s%s", "sound/", "bgm_main.mp3");
  SoundManager::getInstance()->preloadBackgroundMusic(path);
  return true;
}

void LoadScene::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  // The bar stays as designed here; only the version check plays it.
  boot_parts::startLoading(*this, false, "/json/setting-master.json", &DataManager::setMasterDataInBackground);
}

// The caches are emptied when the scene's layer is destroyed, not at the moment it leaves the
// screen.
LoadScene::~LoadScene() { purgeEngineCaches(); }
