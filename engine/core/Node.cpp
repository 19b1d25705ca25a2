/*
 * Keeps a tree in which parents hold counted references and children a plain back pointer, and
 * passes entering, leaving and clean-up down it. Children lie in one vector, sorted only when it
 * is next read through getChildren() after a change. Handlers may change the tree during a walk,
 * so the lifecycle walks go over a copy of the list. Actions, timers and touch listeners live in
 * shared services keyed by node; this code forwards to them and withdraws the node at clean-up and
 * destruction.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/ActionRunner.h"
#include "engine/core/FrameScheduler.h"
#include "engine/core/Log.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

Node::Node() = default;

// Components are told first, while Node's own members are still whole. Subclass parts are already
// gone by now, so onDetached can use only what Node itself offers.
Node::~Node() {
  for (auto& component : components_) component->onDetached(*this);
  components_.clear();
  FrameScheduler::shared().removeAllFor(this);
  ActionRunner::shared().removeAllFor(this);
  TouchDispatcher::shared().removeListenersFor(this);
  // A child may outlive its parent through another Ref; its back pointer must not lead to freed
  // memory.
  for (auto& child : children_) child->parent_ = nullptr;
}

// ---------------------------------------------------------------- tree

void Node::addChild(Ref<Node> child) {
  if (child) insertChild(child, child->localZOrder_);
}

void Node::addChild(Ref<Node> child, int localZOrder) { insertChild(std::move(child), localZOrder); }

void Node::addChild(Ref<Node> child, int localZOrder, int tag) {
  if (!child) return;
  // Set before insertion: under a running parent insertChild calls onEnter at once, and that
  // handler may read the tag.
  child->tag_ = tag;
  insertChild(std::move(child), localZOrder);
}

void Node::addChild(Ref<Node> child, int localZOrder, const std::string& name) {
  if (!child) return;
  child->name_ = name;
  insertChild(std::move(child), localZOrder);
}

// The addChild overloads all end here. A null child is ignored and one that has a parent is
// refused, so a node sits in one list at most.
void Node::insertChild(Ref<Node> child, int localZOrder) {
  if (!child) return;
  if (child->parent_) {
    logLine("addChild: the node already has a parent; call removeFromParent(false) first to move it");
    return;
  }
  assert(child.get() != this && "a node cannot be its own child");
  child->parent_ = this;
  child->localZOrder_ = localZOrder;
  child->arrival_ = nextArrival_++;
  children_.push_back(child);
  childrenNeedSort_ = true;
  // When the parent already runs, the newcomer gets its enter calls here; otherwise it waits for
  // the parent's onEnter.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::detachChild(std::size_t index, bool cleanup) {
  // Keeps the child alive through its handlers and clean-up, even if the list held the last
  // reference. The parent pointer is cleared after them, so they can still call getParent().
  Ref<Node> child = children_[index];
  if (child->running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
  // The child may have been moved by its own exit handlers; find it again.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
}

void Node::removeChild(Node* child, bool cleanup) {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) {
      detachChild(i, cleanup);
      return;
    }
  }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::sortChildrenIfNeeded() const {
  if (!childrenNeedSort_) return;
  // Equal z-orders fall back to arrival. With A (arrival 0) and B (1) both at z 0, raising A to 1
  // sorts to B, A; setting it back to 0 gives A, B again, where stability alone would leave B
  // first.
  std::stable_sort(children_.begin(), children_.end(), [](const Ref<Node>& a, const Ref<Node>& b) {
    if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
    return a->arrival_ < b->arrival_;
  });
  childrenNeedSort_ = false;
}

// Sorts in place and returns the live vector, so a later add, remove or sort can move elements
// under a caller that keeps the reference.
const std::vector<Ref<Node>>& Node::getChildren() const {
  sortChildrenIfNeeded();
  return children_;
}

Node* Node::getChildByName(std::string_view name) const {
  for (const auto& child : getChildren())
    if (child->name_ == name) return child.get();
  return nullptr;
}

Node* Node::getChildByTag(int tag) const {
  for (const auto& child : getChildren())
    if (child->tag_ == tag) return child.get();
  return nullptr;
}

namespace {
// Tests a node before going below it, and passes true up through each level so that one accepted
// node ends the whole search.
bool visitDescendants(const Node& node, std::string_view name, const std::function<bool(Node*)>& visitor) {
  for (const auto& child : node.getChildren()) {
    if (child->getName() == name && visitor(child.get())) return true;
    if (visitDescendants(*child, name, visitor)) return true;
  }
  return false;
}
}  // namespace

void Node::enumerateChildren(std::string_view pattern, const std::function<bool(Node*)>& visitor) const {
  if (pattern.starts_with("//")) {
    visitDescendants(*this, pattern.substr(2), visitor);
    return;
  }
  // Copy: the visitor may change the tree.
  const std::vector<Ref<Node>> snapshot = getChildren();
  for (const auto& child : snapshot)
    if (child->name_ == pattern && visitor(child.get())) return;
}

// The visitor returns false each time, so every match is gathered. The pointers carry no reference
// and last only as long as their nodes.
std::vector<Node*> Node::findChildren(std::string_view pattern) const {
  std::vector<Node*> found;
  enumerateChildren(pattern, [&found](Node* node) {
    found.push_back(node);
    return false;
  });
  return found;
}

// ---------------------------------------------------------------- properties

void Node::setPosition(Vec2 position) { position_ = position; }
void Node::setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
void Node::setContentSize(Size size) { contentSize_ = size; }
void Node::setScale(float scale) { scaleX_ = scaleY_ = scale; }
void Node::setScale(float scaleX, float scaleY) {
  scaleX_ = scaleX;
  scaleY_ = scaleY;
}
void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }
void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

void Node::setLocalZOrder(int z) {
  if (z == localZOrder_) return;
  localZOrder_ = z;
  if (parent_) parent_->childrenNeedSort_ = true;
}

bool Node::isVisibleInTree() const {
  for (const Node* node = this; node; node = node->parent_)
    if (!node->visible_) return false;
  return true;
}

void Node::setOpacity(int opacity) { opacity_ = std::clamp(opacity, 0, 255); }

// Multiplies fractions up to the root: 128 under a parent of 128 gives about 0.502 * 0.502 = 0.25.
float Node::getDisplayedOpacity() const {
  float displayed = 1.0f;
  for (const Node* node = this; node; node = node->parent_) displayed *= node->opacity_ / 255.0f;
  return displayed;
}

// ---------------------------------------------------------------- geometry

Transform2D Node::nodeToParentTransform() const {
  // parent <- translate(position) * rotate * scale * translate(-anchor in points)
  const float radians = -degreesToRadians(rotation_);
  // The angle was negated because rotation_ counts clockwise, while positive angles turn
  // anticlockwise with y pointing up.
  const float cosine = std::cos(radians), sine = std::sin(radians);
  const Vec2 anchorPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  Transform2D t;
  t.a = cosine * scaleX_;
  t.b = sine * scaleX_;
  t.c = -sine * scaleY_;
  t.d = cosine * scaleY_;
  // Chosen so that the anchor lands on position_. Content of 100 x 50 with anchor (0.5, 0.5),
  // scale 2, no rotation and position (200, 100) has its anchor at (50, 25), so tx = 200 - 100 =
  // 100 and ty = 100 - 50 = 50.
  t.tx = position_.x - (t.a * anchorPoints.x + t.c * anchorPoints.y);
  t.ty = position_.y - (t.b * anchorPoints.x + t.d * anchorPoints.y);
  return t;
}

Transform2D Node::nodeToWorldTransform() const {
  Transform2D transform = nodeToParentTransform();
  for (const Node* node = parent_; node; node = node->parent_) transform = node->nodeToParentTransform() * transform;
  return transform;
}

Rect Node::getBoundingBox() const {
  const Transform2D t = nodeToParentTransform();
  const Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                           t.apply({contentSize_.width, contentSize_.height}), t.apply({0, contentSize_.height})};
  // Rotation can make any corner the outermost, so all four are compared: 100 x 50 turned by 90
  // degrees gives a box about 50 wide and 100 high.
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& corner : corners) {
    minX = std::min(minX, corner.x);
    maxX = std::max(maxX, corner.x);
    minY = std::min(minY, corner.y);
    maxY = std::max(maxY, corner.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// ---------------------------------------------------------------- lifecycle

void Node::onEnter() {
  // Set before any handler runs, so that a child added by one of them is entered by insertChild.
  running_ = true;
  resume();
  for (auto& component : components_) component->onEnter(*this);
  // The snapshot keeps children alive while their siblings' handlers run. A child removed
  // meanwhile fails the parent test, and one already entered through insertChild fails the running
  // test, so neither gets a stray onEnter.
  const std::vector<Ref<Node>> snapshot = getChildren();
  for (const auto& child : snapshot)
    if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
  const std::vector<Ref<Node>> snapshot = getChildren();
  for (const auto& child : snapshot)
    if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  const std::vector<Ref<Node>> snapshot = getChildren();
  for (const auto& child : snapshot)
    if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
  // Cleared before the handlers, so a child added during them is not entered into a scene that is
  // being left.
  running_ = false;
  pause();
  for (auto& component : components_) component->onExit(*this);
  const std::vector<Ref<Node>> snapshot = getChildren();
  for (const auto& child : snapshot)
    if (child->parent_ == this && child->running_) child->onExit();
}

// Unlike the pause in onExit, this drops the registrations for good: a node that is added again
// later must schedule its timers and run its actions anew.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  unscheduleUpdate();
  TouchDispatcher::shared().removeListenersFor(this);
  const std::vector<Ref<Node>> snapshot = getChildren();
  for (const auto& child : snapshot) child->cleanup();
}

// ---------------------------------------------------------------- scheduling

void Node::scheduleUpdate() {
  // The flag keeps repeated calls from registering the node twice.
  if (updateScheduled_) return;
  updateScheduled_ = true;
  FrameScheduler::shared().addUpdate(this);
}

void Node::unscheduleUpdate() {
  if (!updateScheduled_) return;
  updateScheduled_ = false;
  FrameScheduler::shared().removeUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, int repeat, float delay,
                    const std::string& key) {
  FrameScheduler::shared().addTimer(this, key, std::move(callback), interval, repeat, delay);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
  schedule(std::move(callback), interval, -1, 0, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
  schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { FrameScheduler::shared().removeTimer(this, key); }
void Node::unscheduleAllCallbacks() { FrameScheduler::shared().removeTimersFor(this); }
bool Node::isScheduled(const std::string& key) const { return FrameScheduler::shared().hasTimer(this, key); }

void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

// ---------------------------------------------------------------- actions

Action* Node::runAction(Ref<Action> action) {
  if (!action) return nullptr;
  // Taken before the move, which may empty `action`. The caller gets no reference of its own with
  // this pointer.
  Action* raw = action.get();
  ActionRunner::shared().add(std::move(action), this);
  return raw;
}

void Node::stopAllActions() { ActionRunner::shared().removeAllFor(this); }
void Node::stopAction(Action* action) { ActionRunner::shared().remove(action, this); }
void Node::stopActionByTag(int tag) { ActionRunner::shared().removeByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return ActionRunner::shared().findByTag(tag, this); }
int Node::getNumberOfRunningActions() const { return ActionRunner::shared().countFor(this); }

// ---------------------------------------------------------------- components

NodeComponent* Node::addComponent(std::unique_ptr<NodeComponent> component) {
  if (!component) return nullptr;
  NodeComponent* raw = component.get();
  components_.push_back(std::move(component));
  // Already in the list, so findComponent() works from onAttached. On a running node onEnter
  // follows at once, as the node's own entry has passed.
  raw->onAttached(*this);
  if (running_) raw->onEnter(*this);
  return raw;
}

void Node::removeComponent(NodeComponent* component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [component](const auto& owned) { return owned.get() == component; });
  if (it == components_.end()) return;
  // Moved out and erased first, so the component is off the list during onDetached and is
  // destroyed on return.
  std::unique_ptr<NodeComponent> owned = std::move(*it);
  components_.erase(it);
  owned->onDetached(*this);
}

// ---------------------------------------------------------------- drawing

void Node::draw(RenderContext&, const Transform2D&, float) {}

}  // namespace engine
