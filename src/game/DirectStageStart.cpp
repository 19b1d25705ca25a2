#include "game/DirectStageStart.h"

#include "engine/core/SceneStack.h"
#include "game/PhysicsWorldScene.h"

PhysicsWorldScene* openStageDirectly(const DirectStage& stage, std::string* error) {
  DataManager& data = *DataManager::getInstance();
  data.currentStage = stage.stage;
  data.isBonusMode = stage.bonus;
  data.stageRowOverride = stage.row;
  engine::Ref<engine::Scene> scene = PhysicsWorldScene::createScene();
  auto* layer = dynamic_cast<PhysicsWorldScene*>(scene->getChildByName("Layer"));
  if (!layer) {
    if (error) *error = "stage " + std::to_string(stage.stage) + " could not be built";
    return nullptr;
  }
  if (layer->mapData.empty()) {
    if (error) *error = "stage " + std::to_string(stage.stage) + " has no row or no map";
    return nullptr;
  }
  engine::SceneStack::shared().replaceScene(scene);
  return layer;
}
