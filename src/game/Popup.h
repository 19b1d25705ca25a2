#pragma once
// The base of dialogs built from one layout file: it loads the layout and
// keeps its root, which the subclass or its caller places in a scene.

#include <functional>
#include <string>

#include "engine/core/Node.h"

class Popup : public engine::Node {
 public:
  virtual engine::Node* getCsb() const { return layoutRoot; }
  // Loads the layout (scaled to design units); false when it can't be.
  virtual bool init(const std::string& layoutFile);
  virtual void show() = 0;
  virtual void hide(std::function<void()> completion) = 0;

  // Placement on small screens, for subclasses.
  void putPopupOnBottomIconsWhenSmallScreen();
  void centerPopupWhenSmallScreen();

 protected:
  using engine::Node::init;
  // Held by the node that the caller adds it to.
  engine::Node* layoutRoot = nullptr;
  engine::Ref<engine::Node> ownedRoot_;
  std::string layoutFileName;
  std::string centerNodeName;
};
