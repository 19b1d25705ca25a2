/*
 * Swaps the running scene through the shared scene stack under a coloured fade, and plays the tap
 * sound. leaveForSelect takes the stage and mode from DataManager and passes them to openSelect,
 * which gets its scene from the installed hook.
 */
#include "game/StageSceneChanges.h"

#include "data/DataManager.h"
#include "engine/core/SceneStack.h"
#include "game/PhysicsWorldScene.h"
#include "game/StageScreens.h"
#include "ui/SoundManager.h"

namespace stage_scene_changes {

void startStage(float fadeSeconds) {
  engine::SceneStack::shared().replaceScene(PhysicsWorldScene::createScene(),
                                            engine::Fade{fadeSeconds, engine::Color3::white()});
}

void openSelect(int stage, bool bonusMode, float fadeSeconds, engine::Color3 fadeColour) {
  const auto& makeSelect = stageScreenHooks().makeSelectScene;
  // A hook that is not installed and one that returns null both end in the early return, leaving
  // the running scene in place.
  engine::Ref<engine::Scene> select = makeSelect ? makeSelect(stage, bonusMode) : nullptr;
  if (!select) return;
  engine::SceneStack::shared().replaceScene(std::move(select), engine::Fade{fadeSeconds, fadeColour});
}

void leaveForSelect() {
  const DataManager& data = *DataManager::getInstance();
  openSelect(data.currentStage, data.isBonusMode, 0.5f, engine::Color3::white());
}

void playTap() {
  SoundManager& sound = *SoundManager::getInstance();
  if (sound.seSwitch) sound.playEffect("sound/se_tap.mp3");
}

}  // namespace stage_scene_changes
