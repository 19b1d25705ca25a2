/*
 * Gives scenes and layers the screen's visible size once, in init(), so an override must call the
 * base to get it; sceneWith() wraps a layer in a named scene.
 */
#include "engine/core/Scene.h"

#include "engine/core/Screen.h"

namespace engine {

bool Scene::init() {
  setContentSize(Screen::shared().visibleSize());
  return true;
}

bool Layer::init() {
  setContentSize(Screen::shared().visibleSize());
  return true;
}

Ref<Scene> sceneWith(Ref<Node> layer, std::string traceName) {
  Ref<Scene> scene = Scene::create();
  scene->setTraceName(std::move(traceName));
  scene->addChild(std::move(layer));
  return scene;
}

}  // namespace engine
