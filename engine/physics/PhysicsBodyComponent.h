#pragma once
// Links a node to a physics body: the node follows its body after every step
// (rotation on the node = -degrees(body angle), as nodes turn clockwise), and
// a node moved by hand takes its body along before the next step.
//
// Lifecycle: while the node is off the running scene (a scene pushed over
// it, say) its body is disabled and comes back when the node returns; when
// the component is detached or the node destroyed, the body leaves its world.

#include <memory>

#include "engine/core/Geometry.h"
#include "engine/core/NodeComponent.h"
#include "engine/core/RefCounted.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

class PhysicsBodyComponent : public NodeComponent {
 public:
  explicit PhysicsBodyComponent(Ref<PhysicsBody> body);
  ~PhysicsBodyComponent() override;

  // Gives the node this body; an earlier body of the node leaves its world.
  static PhysicsBody* attach(Node& node, Ref<PhysicsBody> body);
  // The node's body, or null.
  static PhysicsBody* bodyOf(const Node& node);

  PhysicsBody* body() const { return body_.get(); }

  void onAttached(Node& owner) override;
  void onDetached(Node& owner) override;
  void onEnter(Node& owner) override;
  void onExit(Node& owner) override;

 private:
  friend class PhysicsWorld;
  void pushNodeToBody(PhysicsBody& body);
  void moveNodeToBody(PhysicsBody& body);
  void release();

  Ref<PhysicsBody> body_;
  Node* owner_ = nullptr;
  bool disabledByExit_ = false;
  // What this component last wrote to (or read from) the node, so that only
  // a change made by someone else moves the body.
  bool synced_ = false;
  Vec2 lastPosition_;
  float lastRotation_ = 0;
  Transform2D lastParentTransform_;
};

}  // namespace engine
