#pragma once
// Behaviour attached to a node without subclassing it (a physics body, a
// touch area). The node owns its components and tells them when it enters or
// leaves the running scene and when they are detached.

namespace engine {

class Node;

class NodeComponent {
 public:
  virtual ~NodeComponent() = default;
  virtual void onAttached(Node& /*owner*/) {}
  // The component was removed, or its node is being destroyed.
  virtual void onDetached(Node& /*owner*/) {}
  virtual void onEnter(Node& /*owner*/) {}
  virtual void onExit(Node& /*owner*/) {}
};

}  // namespace engine
