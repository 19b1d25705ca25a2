/*
 * Sends each touch to the listeners that claimed it when it began. The Began phase ranks the
 * active registrations afresh and records claims under the touch's id; later phases go to those
 * claimers alone. Claims hold raw pointers to registrations, which are allocated one by one so
 * that they stay put when the vector grows. Removal only marks a registration, and compact frees
 * it once no dispatch is running.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>
#include <memory>

#include "engine/core/Node.h"

namespace engine {

TouchDispatcher& TouchDispatcher::shared() {
  static TouchDispatcher dispatcher;
  return dispatcher;
}

void TouchDispatcher::addListener(Ref<TouchListener> listener, Node* node) {
  if (!listener || !node) return;
  auto registration = std::make_unique<Registration>();
  registration->listener = std::move(listener);
  registration->node = node;
  registration->order = nextOrder_++;
  registrations_.push_back(std::move(registration));
}

void TouchDispatcher::addListener(Ref<TouchListener> listener, int fixedPriority) {
  if (!listener) return;
  auto registration = std::make_unique<Registration>();
  registration->listener = std::move(listener);
  // Zero is stored as 1: the listener comes after the node listeners and shares priority 1, in
  // order of adding.
  registration->fixedPriority = fixedPriority == 0 ? 1 : fixedPriority;
  registration->order = nextOrder_++;
  registrations_.push_back(std::move(registration));
}

// Marks each registration of the listener, as it may have been added more than once. Called from a
// handler during dispatch, the mark stops further delivery at once through isActive, while the
// memory stays until the dispatch ends.
void TouchDispatcher::removeListener(TouchListener* listener) {
  for (auto& registration : registrations_)
    if (registration->listener.get() == listener) registration->removed = true;
  compact();
}

void TouchDispatcher::removeListenersFor(const Node* node) {
  bool any = false;
  for (auto& registration : registrations_) {
    if (registration->node == node) {
      registration->removed = true;
      any = true;
    }
  }
  if (any) compact();
}

void TouchDispatcher::setEnabled(bool enabled) {
  if (enabled_ && !enabled) cancelAll();
  enabled_ = enabled;
}

// Asked when the order is built and again just before each call in dispatch, because an earlier
// handler may have removed or disabled the listener, or hidden or paused its node.
bool TouchDispatcher::isActive(const Registration& registration) const {
  if (registration.removed || !registration.listener->enabled) return false;
  if (!registration.node) return true;
  const Node* node = registration.node;
  return node->isRunning() && !node->isPaused() && node->isVisibleInTree();
}

namespace {
// Drawing order: the global z-order first (a subtree takes its root's), then
// the tree's own order.
void rankNodes(const Node& node, float inheritedZ, std::unordered_map<const Node*, TouchRank>& ranks, int& next) {
  // A hidden node ends the walk here, so its whole subtree stays unranked and its listeners are
  // left out.
  if (!node.isVisible()) return;
  // Only a z above zero replaces the inherited one: under a parent at 5, a child at 0 ranks at 5
  // and a child at 3 ranks at 3.
  const float z = node.getGlobalZOrder() > 0 ? node.getGlobalZOrder() : inheritedZ;
  const auto& children = node.getChildren();
  std::size_t i = 0;
  // Relies on the children being sorted by local z-order. Those below zero are numbered before
  // their parent, the rest after: with children at -1 and 2, the first gets 0, the parent 1 and
  // the last 2.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) rankNodes(*children[i], z, ranks, next);
  ranks[&node] = TouchRank{z, next++};
  for (; i < children.size(); ++i) rankNodes(*children[i], z, ranks, next);
}
}  // namespace

std::vector<TouchDispatcher::Registration*> TouchDispatcher::listenersInPriorityOrder() {
  std::unordered_map<const Node*, TouchRank> ranks;
  int next = 0;
  // Without a scene root there are no ranks, and no node listener can begin a touch.
  if (sceneRoot_) rankNodes(*sceneRoot_, 0, ranks, next);

  std::vector<Registration*> ordered;
  for (auto& registration : registrations_) {
    if (!isActive(*registration)) continue;
    if (registration->node && !ranks.contains(registration->node)) continue;
    ordered.push_back(registration.get());
  }
  // Groups 0, 1 and 2 are negative priorities, node listeners and positive priorities; the sort
  // compares within a group only when the groups match.
  auto group = [](const Registration* r) { return r->node ? 1 : (r->fixedPriority < 0 ? 0 : 2); };
  std::stable_sort(ordered.begin(), ordered.end(), [&](const Registration* a, const Registration* b) {
    if (group(a) != group(b)) return group(a) < group(b);
    if (a->node) {
      const TouchRank rankA = ranks[a->node], rankB = ranks[b->node];
      if (rankA.z != rankB.z) return rankA.z > rankB.z;
      // The higher number is drawn later, so it lies in front and comes first. Two listeners on
      // one node tie here and keep their order of adding.
      if (rankA.order != rankB.order) return rankA.order > rankB.order;
      return a->order < b->order;
    }
    if (a->fixedPriority != b->fixedPriority) return a->fixedPriority < b->fixedPriority;
    return a->order < b->order;
  });
  return ordered;
}

void TouchDispatcher::dispatch(TouchPhase phase, const Touch& touch) {
  if (!enabled_) return;
  // A depth rather than a flag: a handler may dispatch again, and the inner call must not free
  // registrations that the outer loop still points to.
  ++dispatching_;
  if (phase == TouchPhase::Began) {
    // Ids can come round again, so a new touch must not inherit claims left under its id.
    claims_.erase(touch.id);
    for (Registration* registration : listenersInPriorityOrder()) {
      if (!isActive(*registration)) continue;
      Ref<TouchListener> listener = registration->listener;
      if (!listener->onBegan || !listener->onBegan(touch)) continue;
      claims_[touch.id].push_back(registration);
      if (listener->swallowTouches) break;
    }
  } else {
    auto found = claims_.find(touch.id);
    if (found != claims_.end()) {
      // A copy, because the entry is erased before the handlers run on the last phases, and a
      // nested dispatch may change claims_. An inactive claimer misses this event but keeps its
      // claim while the touch goes on.
      const std::vector<Registration*> claimers = found->second;
      if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) claims_.erase(touch.id);
      for (Registration* registration : claimers) {
        if (!isActive(*registration)) continue;
        Ref<TouchListener> listener = registration->listener;
        const auto& handler = phase == TouchPhase::Moved   ? listener->onMoved
                              : phase == TouchPhase::Ended ? listener->onEnded
                                                           : listener->onCancelled;
        if (handler) handler(touch);
      }
    }
  }
  --dispatching_;
  compact();
}

void TouchDispatcher::cancelAll() {
  // Takes the claims out before calling handlers, so that the loop doesn't walk a map they can
  // change.
  auto claims = std::move(claims_);
  claims_.clear();
  for (auto& [id, claimers] : claims) {
    Touch touch;
    touch.id = id;
    for (Registration* registration : claimers) {
      // Doesn't ask isActive, so a claimer whose node is now paused or hidden still hears of the
      // cancellation.
      if (registration->removed || !registration->listener->onCancelled) continue;
      Ref<TouchListener> listener = registration->listener;
      listener->onCancelled(touch);
    }
  }
}

void TouchDispatcher::compact() {
  if (dispatching_ > 0) return;
  // Claims go first, while the registrations they point to still exist to be asked for their mark.
  for (auto& [id, claimers] : claims_)
    std::erase_if(claimers, [](const Registration* r) { return r->removed; });
  std::erase_if(registrations_, [](const auto& registration) { return registration->removed; });
}

void TouchDispatcher::clear() {
  claims_.clear();
  registrations_.clear();
}

}  // namespace engine
