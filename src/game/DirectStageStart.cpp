/*
 * Hands the requested stage to DataManager, has createScene build from it, and replaces the
 * running scene only when the new layer exists and has a map.
 */
#include "game/DirectStageStart.h"

#include "engine/core/SceneStack.h"
#include "game/PhysicsWorldScene.h"

PhysicsWorldScene* openStageDirectly(const DirectStage& stage, std::string* error) {
  DataManager& data = *DataManager::getInstance();
  data.currentStage = stage.stage;
  data.isBonusMode = stage.bonus;
  // Set before createScene, because init reads it there; a stage without a row also clears an
  // earlier override.
  data.stageRowOverride = stage.row;
  data.stageMapFolder = stage.row ? stage.mapFolder : std::string();
  engine::Ref<engine::Scene> scene = PhysicsWorldScene::createScene();
  auto* layer = dynamic_cast<PhysicsWorldScene*>(scene->getChildByName("Layer"));
  if (!layer) {
    if (error) *error = "stage " + std::to_string(stage.stage) + " could not be built";
    return nullptr;
  }
  if (!layer->hasMap()) {
    if (error) *error = "stage " + std::to_string(stage.stage) + " has no row or no map that can be read";
    return nullptr;
  }
  engine::SceneStack::shared().replaceScene(scene);
  return layer;
}
