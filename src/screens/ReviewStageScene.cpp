#include "screens/ReviewStageScene.h"

engine::Ref<engine::Scene> ReviewStageScene::createScene(int /*stage*/) {
  engine::Ref<engine::Scene> scene = engine::Scene::create();
  scene->setTraceName("ReviewStageScene");
  if (engine::Ref<ReviewStageScene> layer = engine::create<ReviewStageScene>()) scene->addChild(layer);
  return scene;
}

bool ReviewStageScene::init() { return Layer::init(); }
