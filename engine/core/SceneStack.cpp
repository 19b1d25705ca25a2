/*
 * Queues scene changes and carries them out one at a time in tick(), so a request made inside a
 * handler never swaps scenes under it. A change passes through begin, switchScenes at half its
 * frames and finish at the end, with touches disabled in between. Without a fade it has 0 frames
 * and passes all three in one tick.
 */
#include "engine/core/SceneStack.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

SceneStack& SceneStack::shared() {
  static SceneStack stack;
  return stack;
}

void SceneStack::replaceScene(Ref<Scene> scene, std::optional<Fade> fade) {
  if (scene) queue_.push_back(Change{Kind::Replace, std::move(scene), fade});
}

void SceneStack::pushScene(Ref<Scene> scene, std::optional<Fade> fade) {
  if (scene) queue_.push_back(Change{Kind::Push, std::move(scene), fade});
}

void SceneStack::popScene(std::optional<Fade> fade) { queue_.push_back(Change{Kind::Pop, nullptr, fade}); }

void SceneStack::tick() {
  if (!active_) {
    if (queue_.empty()) return;
    active_ = std::move(queue_.front());
    queue_.pop_front();
    begin(*active_);
    // begin() drops a pop on an empty stack by resetting active_, so there may be nothing to go on
    // with.
    if (!active_) return;
  } else {
    ++active_->elapsed;
  }
  Change& change = *active_;
  // A fade of 30 frames starts at elapsed 0, switches at 15 and finishes at 30.
  if (!change.switched && change.elapsed >= change.frames / 2) switchScenes(change);
  if (change.switched && change.elapsed >= change.frames) finish(change);
}

void SceneStack::begin(Change& change) {
  if (change.kind == Kind::Pop) {
    if (stack_.empty()) {
      active_.reset();
      return;
    }
    // The scene that comes back is the one below.
    change.scene = stack_.size() >= 2 ? stack_[stack_.size() - 2] : nullptr;
  }
  change.frames = change.fade ? framesFor(change.fade->seconds) : 0;
  TouchDispatcher::shared().setEnabled(false);
  if (Scene* outgoing = runningScene()) outgoing->onExitTransitionDidStart();
}

void SceneStack::switchScenes(Change& change) {
  change.switched = true;
  // This Ref keeps the outgoing scene alive after it leaves the stack.
  Ref<Scene> outgoing = stack_.empty() ? nullptr : stack_.back();
  if (outgoing) outgoing->onExit();
  switch (change.kind) {
    case Kind::Replace:
      if (outgoing) {
        outgoing->cleanup();
        stack_.pop_back();
      }
      stack_.push_back(change.scene);
      break;
    // The covered scene stays on the stack without clean-up, so its timers and actions are still
    // registered when it comes back.
    case Kind::Push:
      stack_.push_back(change.scene);
      break;
    case Kind::Pop:
      if (outgoing) {
        outgoing->cleanup();
        stack_.pop_back();
      }
      break;
  }
  Scene* incoming = runningScene();
  TouchDispatcher::shared().setSceneRoot(incoming);
  if (!incoming) return;
  incoming->onEnter();
  if (observer_) observer_(*incoming);
}

void SceneStack::finish(Change& change) {
  // Copied first, because resetting active_ destroys `change`.
  Ref<Scene> incoming = change.scene;
  active_.reset();
  TouchDispatcher::shared().setEnabled(true);
  if (incoming && incoming.get() == runningScene()) incoming->onEnterTransitionDidFinish();
}

// Rises to 1 over the first half and falls over the rest: of 30 frames, elapsed 5 gives 5/15 =
// 0.33 and elapsed 20 gives 1 - 5/15 = 0.67.
float SceneStack::overlayAlpha() const {
  if (!active_ || !active_->fade || active_->frames == 0) return 0;
  const int half = active_->frames / 2;
  const int elapsed = active_->elapsed;
  if (!active_->switched) return half == 0 ? 1.0f : std::clamp(static_cast<float>(elapsed) / half, 0.0f, 1.0f);
  const int rest = active_->frames - half;
  return rest == 0 ? 0.0f : std::clamp(1.0f - static_cast<float>(elapsed - half) / rest, 0.0f, 1.0f);
}

void SceneStack::clear() {
  queue_.clear();
  active_.reset();
  while (!stack_.empty()) {
    Ref<Scene> scene = stack_.back();
    stack_.pop_back();
    // Scenes covered by a push have had their onExit already.
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
  }
  TouchDispatcher::shared().setSceneRoot(nullptr);
  TouchDispatcher::shared().setEnabled(true);
}

}  // namespace engine
