#pragma once
// Finding nodes by name in layout trees, and loading a layout as a named
// node. Searches from a null root start at the running scene; "//" + name
// matches at any depth, in the engine's traversal order, and the first
// match is taken.

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

class BaseScene {
 public:
  // The layout's root, named after the file, its actions stopped, placed
  // at `position`; null when the file can't be loaded.
  static engine::Ref<engine::Node> getCsbNode(const std::string& file, engine::Vec2 position);
  // The first direct child of `parent` named `name`, renamed to `name` and
  // with its actions stopped; null when there is none.
  static engine::Node* getCsbNodeByChildName(engine::Node* parent, const std::string& name);
  // Logs "node not found! confirm input parames." when nothing matches.
  static engine::Node* findNodeByName(const std::string& name, engine::Node* root);
  // As findNodeByName, without the log; the node found is renamed to
  // "//" + name and its actions stopped, so the next search finds the next.
  static engine::Node* findInitialNodeByName(const std::string& name, engine::Node* root);
  // Removes (with clean-up) the node that findNodeByName(name, null) finds,
  // through its parent's removal of its child named `name`.
  static void removeNodeByName(const std::string& name);

  // The search alone: no log, no change.
  static engine::Node* searchByName(const std::string& name, engine::Node* root);
};
