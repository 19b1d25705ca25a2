/*
 * Loads layouts and looks up nodes by name, handing some of them out renamed and with their
 * actions stopped. The lookups at any depth all rest on searchByName, and what sets them apart is
 * what they do with its result: log a miss, rename the node or remove it.
 */
#include "ui/BaseScene.h"

#include "engine/core/Log.h"
#include "engine/core/SceneStack.h"
#include "engine/layout/LayoutLoader.h"
#include "ui/LayoutUtil.h"

engine::Ref<engine::Node> BaseScene::getCsbNode(const std::string& file, engine::Vec2 position) {
  engine::Ref<engine::Node> node = engine::LayoutLoader::createNode(file);
  if (!node) return nullptr;
  node->setName(file);
  node->stopAllActions();
  node->setPosition(position);
  return node;
}

engine::Node* BaseScene::getCsbNodeByChildName(engine::Node* parent, const std::string& name) {
  if (!parent) return nullptr;
  const std::vector<engine::Node*> found = parent->findChildren(name);
  if (LayoutUtil::isEmpty(found)) return nullptr;
  engine::Node* node = found.front();
  node->setName(name);
  node->stopAllActions();
  return node;
}

engine::Node* BaseScene::searchByName(const std::string& name, engine::Node* root) {
  if (!root) root = engine::SceneStack::shared().runningScene();
  // Still null when no scene is running.
  if (!root) return nullptr;
  engine::Node* first = nullptr;
  root->enumerateChildren("//" + name, [&first](engine::Node* node) {
    first = node;
    // Returning true ends the walk, so `first` keeps the earliest match.
    return true;
  });
  return first;
}

engine::Node* BaseScene::findNodeByName(const std::string& name, engine::Node* root) {
  engine::Node* node = searchByName(name, root);
  if (!node) engine::logLine("node not found! confirm input parames.");
  return node;
}

engine::Node* BaseScene::findInitialNodeByName(const std::string& name, engine::Node* root) {
  engine::Node* node = searchByName(name, root);
  if (!node) return nullptr;
  // After "star" becomes "//star", a search for "star" no longer matches this node and moves on to
  // the next one.
  node->setName("//" + name);
  node->stopAllActions();
  return node;
}

void BaseScene::removeNodeByName(const std::string& name) {
  engine::Node* node = findNodeByName(name, nullptr);
  // A match without a parent, such as a running scene itself, is left in place.
  if (!node || !node->getParent()) return;
  node->getParent()->removeChildByName(name, true);
}
