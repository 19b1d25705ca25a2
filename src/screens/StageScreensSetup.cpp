// The screens that a stage shows, as the stage's hooks: its display, the
// lessons of the first stages, the result layer and the select scenes it
// returns to.
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "game/PhysicsWorldScene.h"
#include "game/StageDisplay.h"
#include "game/StageSceneChanges.h"
#include "screens/ChooseStageScene.h"
#include "screens/ResultLayer.h"
#include "screens/ReviewStageScene.h"
#include "screens/TutorialLayer.h"

StageScreenHooks defaultStageScreenHooks() {
  StageScreenHooks hooks;
  hooks.buildDisplay = [](PhysicsWorldScene& stage) { StageDisplay::build(stage); };
  hooks.refreshDisplay = [](PhysicsWorldScene& stage) {
    if (StageDisplay* display = StageDisplay::of(stage)) display->refresh(stage);
  };
  hooks.showLesson = [](PhysicsWorldScene& stage, StageLesson lesson) {
    engine::Ref<TutorialLayer> layer = TutorialLayer::create();
    if (!layer) return false;
    stage.addChild(layer, 50);
    switch (lesson) {
      case StageLesson::Swipe: layer->tutorial1(); break;
      case StageLesson::Counters: layer->tutorial2(); break;
      case StageLesson::SwipeFinger: layer->tutorial3(); break;
      case StageLesson::BlueDefeats: layer->tutorial1_next(); break;
      case StageLesson::RedStuns: layer->tutorial3_next(); break;
    }
    return true;
  };
  hooks.showResultLayer = [](PhysicsWorldScene& stage, int clearLevel, int defeated, int total) -> engine::Ref<engine::Node> {
    if (StageDisplay::isTallScreen())
      if (engine::Node* band = stage.getChildByName("textAdPanel"))
        if (engine::Node* label = band->getChildByName("textAdLabel")) label->setVisible(false);
    engine::Ref<ResultLayer> layer = ResultLayer::create();
    // The result is stored already; without a way on from it the stage
    // would hold the player, so the stage goes back to the select.
    if (!layer || !layer->showResult(clearLevel, defeated, total)) {
      engine::logLine("result: %s has no way back for this result; back to the select", ResultLayer::kLayout);
      stage_scene_changes::leaveForSelect();
      return nullptr;
    }
    layer->screenshotTexture = stage.screenshotTexture;
    stage.addChild(layer, 60);
    return layer;
  };
  hooks.makeSelectScene = [](int stage, bool bonusMode) {
    return bonusMode ? ReviewStageScene::createScene(stage) : ChooseStageScene::createScene(stage);
  };
  return hooks;
}
