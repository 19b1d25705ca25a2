/*
 * Puts up a white screen with the splash picture for the visible width and starts five ad loads,
 * all in init. The version document is requested once the entering transition has finished, with
 * DataManager::confirmMasterVersion passed along as the completion. The destructor purges the
 * engine caches when the scene goes.
 */
#include "app/LoadVersionScene.h"

#include "app/BootSceneParts.h"
#include "app/EngineCaches.h"
#include "data/DataManager.h"
#include "engine/core/Screen.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "platform/ExternalAdManager.h"

using namespace engine;

Ref<Scene> LoadVersionScene::createScene() { return sceneWith(engine::create<LoadVersionScene>(), "LoadVersionScene"); }

std::string LoadVersionScene::splashFor(float visibleWidth) {
  // The widths are tested from the largest down, so the first match wins: 700 takes 640x960.png,
  // and anything below 480 takes the smallest picture.
  if (visibleWidth >= 960) return "960x1440.png";
  if (visibleWidth >= 640) return "640x960.png";
  if (visibleWidth >= 480) return "480x720.png";
  return "320x480.png";
}

bool LoadVersionScene::init() {
  if (!Layer::init()) return false;
  const Size visible = Screen::shared().visibleSize();
  addChild(ColorLayer::create(Color4(255, 255, 255, 255), visible));
  // Without a splash picture the white layer stands alone and the start goes on.
  if (Ref<Sprite> splash = Sprite::create(splashFor(visible.width))) {
    splash->setAnchorPoint({0.5f, 0.5f});
    splash->setPosition({visible.width / 2, visible.height / 2});
    addChild(splash);
  }
  ExternalAdManager* ads = ExternalAdManager::getInstance();
  ads->loadNendBanner();
  ads->loadInerstitial();
  ads->loadInerstitialStart();
  ads->loadInerstitialFailResult();
  ads->loadInerstitialMenu();
  return true;
}

void LoadVersionScene::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  boot_parts::startLoading(*this, true, "/json/game-master.json", &DataManager::confirmMasterVersion);
}

LoadVersionScene::~LoadVersionScene() { purgeEngineCaches(); }
