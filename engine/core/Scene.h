#pragma once
// A scene is the root of what is on screen; layers are full-screen nodes
// that screens derive from. Both take the visible size of the screen when
// they are set up.

#include <string>

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
 public:
  bool init() override;
  // The name used in the trace when the scene becomes the running one; the
  // game names each scene after the screen it holds ("TitleScene").
  void setTraceName(std::string name) { traceName_ = std::move(name); }
  const std::string& getTraceName() const { return traceName_; }

  static Ref<Scene> create() { return engine::create<Scene>(); }

 private:
  std::string traceName_ = "Scene";
};

class Layer : public Node {
 public:
  bool init() override;
  static Ref<Layer> create() { return engine::create<Layer>(); }
};

// Puts `layer` alone in a new scene named `traceName`.
Ref<Scene> sceneWith(Ref<Node> layer, std::string traceName);

}  // namespace engine
