#include "screens/ChooseStageScene.h"

engine::Ref<engine::Scene> ChooseStageScene::createScene(int /*stage*/) {
  engine::Ref<engine::Scene> scene = engine::Scene::create();
  scene->setTraceName("ChooseStageScene");
  if (engine::Ref<ChooseStageScene> layer = engine::create<ChooseStageScene>()) scene->addChild(layer);
  return scene;
}

bool ChooseStageScene::init() { return Layer::init(); }
