/*
 * Gives GateScene its popup name, panel name and message, and answers the gate's tap by asking the
 * frame loop to exit.
 */
#include "app/NonNetworkScene.h"

#include "engine/host/FrameLoop.h"

engine::Ref<engine::Scene> NonNetworkScene::createScene() {
  return engine::sceneWith(engine::create<NonNetworkScene>(), "NonNetworkScene");
}

NonNetworkScene::NonNetworkScene() : GateScene("NonNetworkPopup", "NonNetworkPanel", "通信環境の良い所でお試しください") {}

void NonNetworkScene::onGateTapped() { engine::FrameLoop::shared().requestExit(0); }
