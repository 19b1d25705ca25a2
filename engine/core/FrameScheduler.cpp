/*
 * Calls update() on the registered nodes and then runs the due timers, once per tick() and
 * skipping paused nodes. Removal flags an item and compact() erases it, though not during a tick,
 * because tick() walks both lists by index while callbacks may change them. Items added to a list
 * while it is being walked wait for the next tick.
 */
#include "engine/core/FrameScheduler.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace engine {

FrameScheduler& FrameScheduler::shared() {
  static FrameScheduler scheduler;
  return scheduler;
}

void FrameScheduler::addUpdate(Node* target) {
  for (const Update& update : updates_)
    if (update.target == target && !update.removed) return;
  updates_.push_back(Update{target, false});
}

void FrameScheduler::removeUpdate(const Node* target) {
  for (Update& update : updates_)
    if (update.target == target) update.removed = true;
  compact();
}

void FrameScheduler::addTimer(Node* target, const std::string& key, std::function<void(float)> callback,
                              float interval, int repeat, float delay) {
  // Keeps at most one live timer per node and key: a new one replaces the old.
  removeTimer(target, key);
  auto timer = std::make_unique<Timer>();
  timer->target = target;
  timer->key = key;
  timer->callback = std::move(callback);
  timer->intervalFrames = std::max(1, framesFor(interval));
  // The first run is not a repeat, so repeat = 2 gives 3 runs.
  timer->runsLeft = repeat < 0 ? -1 : repeat + 1;
  // A delay of 0.004 s rounds to 0 frames and is raised to 1.
  timer->framesUntilRun = delay > 0 ? std::max(1, framesFor(delay)) : timer->intervalFrames;
  timers_.push_back(std::move(timer));
}

void FrameScheduler::removeTimer(const Node* target, const std::string& key) {
  for (auto& timer : timers_)
    if (timer->target == target && timer->key == key) timer->removed = true;
  compact();
}

void FrameScheduler::removeTimersFor(const Node* target) {
  for (auto& timer : timers_)
    if (timer->target == target) timer->removed = true;
  compact();
}

bool FrameScheduler::hasTimer(const Node* target, const std::string& key) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const auto& timer) {
    return timer->target == target && timer->key == key && !timer->removed;
  });
}

void FrameScheduler::removeAllFor(const Node* target) {
  removeUpdate(target);
  removeTimersFor(target);
}

void FrameScheduler::tick() {
  ticking_ = true;
  const std::size_t updateCount = updates_.size();
  for (std::size_t i = 0; i < updateCount; ++i) {
    if (updates_[i].removed || updates_[i].target->isPaused()) continue;
    Ref<Node> keep(updates_[i].target);
    keep->update(kFrameSeconds);
  }
  const std::size_t timerCount = timers_.size();
  for (std::size_t i = 0; i < timerCount; ++i) {
    // Timers live on the heap, so this pointer holds even when a callback makes timers_ grow.
    Timer* timer = timers_[i].get();
    if (timer->removed || timer->target->isPaused()) continue;
    ++timer->framesSinceRun;
    if (--timer->framesUntilRun > 0) continue;
    // Counts the frames actually waited, so the first run after a delay reports the delay, not the
    // interval.
    const float elapsed = timer->framesSinceRun * kFrameSeconds;
    timer->framesSinceRun = 0;
    timer->framesUntilRun = timer->intervalFrames;
    // An endless timer's -1 fails the first test. The last run is flagged before its callback,
    // where hasTimer() already returns false.
    if (timer->runsLeft > 0 && --timer->runsLeft == 0) timer->removed = true;
    Ref<Node> keep(timer->target);
    // Copy: the callback may unschedule itself.
    auto callback = timer->callback;
    callback(elapsed);
  }
  ticking_ = false;
  compact();
}

void FrameScheduler::compact() {
  if (ticking_) return;
  std::erase_if(updates_, [](const Update& update) { return update.removed; });
  std::erase_if(timers_, [](const auto& timer) { return timer->removed; });
}

void FrameScheduler::clear() {
  updates_.clear();
  timers_.clear();
}

}  // namespace engine
