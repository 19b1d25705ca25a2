/*
 * Ties a node to a physics body and carries the pose both ways: pushNodeToBody sends the node's to
 * the body, moveNodeToBody brings the body's back. Both record the node's pose and its parent's
 * transform, so that the next push can tell whether the node has moved since. The link is held on
 * both sides, and release cuts it and takes the body out of its world. Leaving the scene disables
 * the body and entering it again enables it.
 */
#include "engine/physics/PhysicsBodyComponent.h"

#include "engine/core/Node.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

Transform2D parentTransform(const Node& node) {
  const Node* parent = node.getParent();
  return parent ? parent->nodeToWorldTransform() : Transform2D{};
}

// Clockwise degrees of every ancestor, added up.
float parentRotation(const Node& node) {
  float degrees = 0;
  for (const Node* n = node.getParent(); n; n = n->getParent()) degrees += n->getRotation();
  return degrees;
}

// Exact comparison is enough, because it is made against a stored copy and not a recomputed value.
bool sameTransform(const Transform2D& p, const Transform2D& q) {
  return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

}  // namespace

PhysicsBodyComponent::PhysicsBodyComponent(Ref<PhysicsBody> body) : body_(std::move(body)) {}

PhysicsBodyComponent::~PhysicsBodyComponent() { release(); }

PhysicsBody* PhysicsBodyComponent::attach(Node& node, Ref<PhysicsBody> body) {
  // Done before the null check, so attaching a null body just removes the present one.
  if (auto* earlier = node.findComponent<PhysicsBodyComponent>()) node.removeComponent(earlier);
  if (!body) return nullptr;
  auto* component = static_cast<PhysicsBodyComponent*>(
      node.addComponent(std::make_unique<PhysicsBodyComponent>(std::move(body))));
  return component->body();
}

PhysicsBody* PhysicsBodyComponent::bodyOf(const Node& node) {
  auto* component = node.findComponent<PhysicsBodyComponent>();
  return component ? component->body() : nullptr;
}

void PhysicsBodyComponent::onAttached(Node& owner) {
  if (!body_) return;
  if (body_->follower_ && body_->follower_ != this) body_->follower_->release();
  owner_ = &owner;
  body_->node_ = &owner;
  body_->follower_ = this;
  pushNodeToBody(*body_);
}

void PhysicsBodyComponent::onDetached(Node&) { release(); }

void PhysicsBodyComponent::release() {
  // Detaching and destruction both end here; the second call finds another follower or none and
  // does nothing.
  if (!body_ || body_->follower_ != this) return;
  // With no follower, callbacks still queued by onEnter or onExit do nothing.
  body_->follower_ = nullptr;
  body_->node_ = nullptr;
  body_->removeFromWorld();
  owner_ = nullptr;
}

// Entering or leaving the scene may happen inside a contact listener; the
// body then changes right after the step, if this component still wants it.
void PhysicsBodyComponent::onEnter(Node&) {
  // Only a body that onExit disabled is enabled again; one the game had disabled itself stays so.
  if (!disabledByExit_ || !body_) return;
  disabledByExit_ = false;
  PhysicsWorld* world = body_->world();
  if (!world) return;
  world->runAfterStep([body = body_] {
    if (body->follower_ && !body->follower_->disabledByExit_) body->setEnabled(true);
  });
}

void PhysicsBodyComponent::onExit(Node&) {
  if (!body_ || !body_->isInWorld() || !body_->isEnabled()) return;
  disabledByExit_ = true;
  // The callback holds the body, not this component, which may be gone by then. It checks the flag
  // again when it runs: after an exit and a re-entry within one step, the flag is false and the
  // body stays enabled.
  body_->world()->runAfterStep([body = body_] {
    if (body->follower_ && body->follower_->disabledByExit_) body->setEnabled(false);
  });
}

void PhysicsBodyComponent::pushNodeToBody(PhysicsBody& body) {
  if (!owner_) return;
  const Node& node = *owner_;
  const Transform2D parent = parentTransform(node);
  // A node left alone since the last sync must not write its pose back over the body's.
  if (synced_ && node.getPosition() == lastPosition_ && node.getRotation() == lastRotation_ &&
      sameTransform(parent, lastParentTransform_))
    return;
  body.setPosition(parent.apply(node.getPosition()));
  // Nodes turn in clockwise degrees, bodies in counter-clockwise radians: a node at 30 under a
  // parent at 60 gives the body -90 degrees.
  body.setAngle(-degreesToRadians(node.getRotation() + parentRotation(node)));
  synced_ = true;
  lastPosition_ = node.getPosition();
  lastRotation_ = node.getRotation();
  lastParentTransform_ = parent;
}

void PhysicsBodyComponent::moveNodeToBody(PhysicsBody& body) {
  if (!owner_) return;
  Node& node = *owner_;
  const Transform2D parent = parentTransform(node);
  node.setPosition(parent.inverse().apply(body.position()));
  // Undoes the sum in pushNodeToBody: a body at -90 degrees under a parent at 60 gives 90 - 60 =
  // 30.
  node.setRotation(-radiansToDegrees(body.angle()) - parentRotation(node));
  synced_ = true;
  // Read back from the node, so the next comparison uses exactly what it stores.
  lastPosition_ = node.getPosition();
  lastRotation_ = node.getRotation();
  lastParentTransform_ = parent;
}

}  // namespace engine
