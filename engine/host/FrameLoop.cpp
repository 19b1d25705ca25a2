/*
 * Runs the engine one numbered frame at a time. Work posted to the main thread is drained first,
 * then actions, scheduler, scenes and frame tasks advance unless the loop is stopped, and drawing
 * comes last. Overlays live beside the scene stack, so their enter and exit calls are made here by
 * hand.
 */
#include "engine/host/FrameLoop.h"

#include <ctime>

#include "engine/core/ActionRunner.h"
#include "engine/core/FrameScheduler.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Trace.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"

namespace engine {

FrameLoop& FrameLoop::shared() {
  static FrameLoop loop;
  return loop;
}

void FrameLoop::requestExit(int status) {
  // The first request wins: after requestExit(1), a later requestExit(0) leaves the status at 1.
  if (!exitStatus_) exitStatus_ = status;
}

void FrameLoop::runFrame(bool draw) {
  setTraceFrame(frame_);
  // Drained even while stopped, and before the check, so a posted task that calls startAnimation
  // lets this same frame advance.
  main_thread::drain();
  if (!stopped_) {
    ActionRunner::shared().stepAll();
    FrameScheduler::shared().tick();
    SceneStack::shared().tick();
    for (std::size_t i = 0; i < frameTasks_.size(); ++i) frameTasks_[i]();
  }
  if (draw) drawFrame();
  ++frame_;
}

void FrameLoop::drawFrame() {
  if (!GraphicsDevice::isOpen()) return;
  GraphicsDevice::beginFrame();
  SceneStack::shared().draw(GraphicsDevice::context());
  for (const Ref<Node>& overlay : overlays_) overlay->visit(GraphicsDevice::context(), Transform2D{}, 1.0f);
  GraphicsDevice::context().drawDeferred();
  GraphicsDevice::endFrame();
}

void FrameLoop::addOverlay(Ref<Node> overlay) {
  if (!overlay) return;
  overlay->onEnter();
  overlay->onEnterTransitionDidFinish();
  overlays_.push_back(std::move(overlay));
}

void FrameLoop::addFrameTask(std::function<void()> task) {
  if (task) frameTasks_.push_back(std::move(task));
}

void FrameLoop::reset() {
  // Mirrors the enter calls of addOverlay, which no scene would undo for these nodes.
  for (const Ref<Node>& overlay : overlays_) {
    overlay->onExit();
    overlay->cleanup();
  }
  overlays_.clear();
  frameTasks_.clear();
  frame_ = 0;
  stopped_ = false;
  exitStatus_.reset();
}

namespace {
std::optional<long> fixedSeed;
}

void setFixedRandomSeed(long seed) { fixedSeed = seed; }
long randomSeedFromClock() { return fixedSeed ? *fixedSeed : static_cast<long>(std::time(nullptr)); }

}  // namespace engine
