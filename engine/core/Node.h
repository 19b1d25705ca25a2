#pragma once
// The node tree: every visible thing of a scene is a Node with a transform
// relative to its parent. Parents own their children (Ref<Node>); removing a
// node "with clean-up" also stops its actions and timers, as a node that is
// thrown away should not call back any more.
//
// Drawing order: children sorted by local z-order, ties by the order they
// were added; negative z-orders are drawn before the parent. Touch order is
// the reverse of drawing order (the frontmost node first).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/NodeComponent.h"
#include "engine/core/RefCounted.h"

namespace engine {

class Action;
class RenderContext;

class Node : public RefCounted {
 public:
  Node();
  ~Node() override;

  // Set-up after construction; a subclass returns false when it cannot be
  // built, and create<T>() then gives null.
  virtual bool init() { return true; }

  // ---- tree ----
  void addChild(Ref<Node> child);
  void addChild(Ref<Node> child, int localZOrder);
  void addChild(Ref<Node> child, int localZOrder, int tag);
  void addChild(Ref<Node> child, int localZOrder, const std::string& name);
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);

  Node* getParent() const { return parent_; }
  // In drawing order.
  const std::vector<Ref<Node>>& getChildren() const;
  std::size_t getChildrenCount() const { return children_.size(); }
  Node* getChildByName(std::string_view name) const;
  Node* getChildByTag(int tag) const;

  // A pattern that begins with "//" matches nodes of that name at any depth
  // below this node, in traversal order (depth first, drawing order); a plain
  // name matches direct children only. The visitor returns true to stop.
  void enumerateChildren(std::string_view pattern, const std::function<bool(Node*)>& visitor) const;
  std::vector<Node*> findChildren(std::string_view pattern) const;

  // ---- properties ----
  void setPosition(Vec2 position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

  // (0,0) bottom-left, (0.5,0.5) centre, (1,1) top-right of the content.
  void setAnchorPoint(Vec2 anchor);
  Vec2 getAnchorPoint() const { return anchor_; }
  virtual void setContentSize(Size size);
  Size getContentSize() const { return contentSize_; }

  void setScale(float scale);
  void setScale(float scaleX, float scaleY);
  void setScaleX(float scaleX);
  void setScaleY(float scaleY);
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  // Degrees, clockwise on screen.
  void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }
  // Above 0: drawn (with its subtree) after the rest of the scene, in order
  // of this value, and so in front of it for touches too. 0 (the default)
  // keeps the tree's own order; values below 0 are taken as 0.
  void setGlobalZOrder(float z) { globalZOrder_ = z > 0 ? z : 0; }
  float getGlobalZOrder() const { return globalZOrder_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& getName() const { return name_; }

  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  // This node and every ancestor are visible.
  bool isVisibleInTree() const;

  // 0 to 255. Opacity multiplies down the tree; colour applies to this node.
  virtual void setOpacity(int opacity);
  int getOpacity() const { return opacity_; }
  float getDisplayedOpacity() const;
  virtual void setColor(Color3 color) { color_ = color; }
  Color3 getColor() const { return color_; }

  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }
  void setUserObject(Ref<RefCounted> object) { userObject_ = std::move(object); }
  RefCounted* getUserObject() const { return userObject_.get(); }

  // ---- geometry ----
  Transform2D nodeToParentTransform() const;
  Transform2D nodeToWorldTransform() const;
  Transform2D worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
  Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
  Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
  // The content rectangle in the parent's space (axis-aligned hull).
  Rect getBoundingBox() const;

  // ---- lifecycle ----
  // Entering the running scene resumes the node's timers and actions;
  // leaving pauses them. Overrides must call the base.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops actions and timers here and below.
  virtual void cleanup();
  bool isRunning() const { return running_; }

  // ---- scheduling (driven by the frame loop; dt is always 1/60 s) ----
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt);
  // interval 0 means every frame; repeat is the number of extra runs after
  // the first (-1 for ever); delay before the first run. All in seconds,
  // counted in whole frames.
  void schedule(std::function<void(float)> callback, float interval, int repeat, float delay,
                const std::string& key);
  void schedule(std::function<void(float)> callback, float interval, const std::string& key);
  void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;
  // Pauses and resumes this node's timers, update and actions.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }

  // ---- actions ----
  Action* runAction(Ref<Action> action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  int getNumberOfRunningActions() const;

  // ---- components ----
  NodeComponent* addComponent(std::unique_ptr<NodeComponent> component);
  void removeComponent(NodeComponent* component);
  template <class T>
  T* findComponent() const {
    for (const auto& component : components_)
      if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    return nullptr;
  }

  // ---- drawing ----
  // Draws this node and its children; called by the renderer.
  virtual void visit(RenderContext& context, const Transform2D& parentTransform, float parentOpacity);
  // This node's own content, in its local space.
  virtual void draw(RenderContext& context, const Transform2D& worldTransform, float displayedOpacity);

 protected:
  void sortChildrenIfNeeded() const;
  std::vector<std::unique_ptr<NodeComponent>>& components() { return components_; }

 private:
  void insertChild(Ref<Node> child, int localZOrder);
  void detachChild(std::size_t index, bool cleanup);

  Node* parent_ = nullptr;
  mutable std::vector<Ref<Node>> children_;
  mutable bool childrenNeedSort_ = false;
  unsigned arrival_ = 0;
  unsigned nextArrival_ = 0;

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  int localZOrder_ = 0;
  float globalZOrder_ = 0;
  int tag_ = -1;
  std::string name_;
  bool visible_ = true;
  int opacity_ = 255;
  Color3 color_;
  void* userData_ = nullptr;
  Ref<RefCounted> userObject_;

  bool running_ = false;
  bool paused_ = true;
  bool updateScheduled_ = false;

  std::vector<std::unique_ptr<NodeComponent>> components_;
};

// Constructs T, runs init(); null when init() fails.
template <class T, class... Args>
Ref<T> create(Args&&... args) {
  Ref<T> object = make<T>(std::forward<Args>(args)...);
  if (!object->init()) return nullptr;
  return object;
}

}  // namespace engine
