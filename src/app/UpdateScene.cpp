/*
 * Gives GateScene the texts of the forced update, and opens the configured product page when the
 * gate reports a tap.
 */
#include "app/UpdateScene.h"

#include "DeploymentSettings.h"
#include "platform/NativeLauncher.h"

engine::Ref<engine::Scene> UpdateScene::createScene() {
  return engine::sceneWith(engine::create<UpdateScene>(), "UpdateScene");
}

UpdateScene::UpdateScene() : GateScene("forceUpdatePopup", "forceUpdatePanel", "アプリのアップデートが必要です") {}

void UpdateScene::onGateTapped() { NativeLauncher::launchBrowser(settings::PRODUCT_PAGE_URL); }
