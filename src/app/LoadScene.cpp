#include "app/LoadScene.h"

#include <cstdio>
#include <string>

#include "app/BootSceneParts.h"
#include "app/EngineCaches.h"
#include "data/ApiAccessor.h"
#include "data/DataManager.h"
#include "engine/core/Screen.h"
#include "engine/render/ColorLayer.h"
#include "ui/SoundManager.h"

using namespace engine;

Ref<Scene> LoadScene::createScene() { return sceneWith(engine::create<LoadScene>(), "LoadScene"); }

bool LoadScene::init() {
  if (!Layer::init()) return false;
  char path[64];
  std::snprintf(path, sizeof path, "%s%s", "sound/", "bgm_main.mp3");
  SoundManager::getInstance()->preloadBackgroundMusic(path);
  return true;
}

void LoadScene::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  addChild(ColorLayer::create(Color4(0, 0, 0, 255), Screen::shared().visibleSize()));
  boot_parts::addLoadingDisplay(*this, false);
  const std::string url = ApiAccessor::baseUrl() + "/json/setting-master.json";
  DataManager* data = DataManager::getInstance();
  ApiAccessor::getInstance()->getMasterJson(
      url.c_str(), ApiAccessor::RequestType::GET, this,
      [data](WebFetcher* client, const WebResponse& response) { data->setMasterData(client, response); });
}

LoadScene::~LoadScene() { purgeEngineCaches(); }
