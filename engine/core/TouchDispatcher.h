#pragma once
// One-by-one touch listeners.
//
// A touch begins at one listener after another, in priority order: fixed
// priorities below zero (lowest first), then listeners bound to nodes, the
// frontmost node first (reverse drawing order), then fixed priorities above
// zero. A listener claims the touch by returning true from onBegan; it then
// receives the moves, the end or the cancellation of that touch. A claiming
// listener that swallows stops the touch from beginning at the listeners
// after it. Listeners of nodes that are hidden, paused or not in the running
// scene receive nothing.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefCounted.h"

namespace engine {

class Node;

struct Touch {
  int id = 0;
  Vec2 location;          // world design units
  Vec2 previousLocation;
  Vec2 startLocation;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchRank {
  float z = 0;
  int order = 0;
};

class TouchListener : public RefCounted {
 public:
  std::function<bool(const Touch&)> onBegan;
  std::function<void(const Touch&)> onMoved;
  std::function<void(const Touch&)> onEnded;
  std::function<void(const Touch&)> onCancelled;
  bool swallowTouches = false;
  bool enabled = true;

  static Ref<TouchListener> create() { return make<TouchListener>(); }
};

class TouchDispatcher {
 public:
  static TouchDispatcher& shared();

  // Bound to a node: ordered by the node's place in the scene.
  void addListener(Ref<TouchListener> listener, Node* node);
  // Fixed priority, not 0.
  void addListener(Ref<TouchListener> listener, int fixedPriority);
  void removeListener(TouchListener* listener);
  void removeListenersFor(const Node* node);

  // The root whose drawing order ranks node listeners (the running scene).
  void setSceneRoot(Node* root) { sceneRoot_ = root; }
  // While disabled (a scene transition), touches are dropped and any
  // claimed touch is cancelled.
  void setEnabled(bool enabled);

  void dispatch(TouchPhase phase, const Touch& touch);
  void clear();

 private:
  struct Registration {
    Ref<TouchListener> listener;
    Node* node = nullptr;
    int fixedPriority = 0;
    unsigned order = 0;
    bool removed = false;
  };
  bool isActive(const Registration& registration) const;
  std::vector<Registration*> listenersInPriorityOrder();
  void cancelAll();

  std::vector<std::unique_ptr<Registration>> registrations_;
  std::unordered_map<int, std::vector<Registration*>> claims_;
  Node* sceneRoot_ = nullptr;
  unsigned nextOrder_ = 0;
  bool enabled_ = true;
  int dispatching_ = 0;
  void compact();
};

}  // namespace engine
