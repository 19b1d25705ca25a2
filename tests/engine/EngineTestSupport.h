#pragma once
// Shared set-up of the engine tests: a clean scene stack, scheduler, action
// runner and touch dispatcher for every test, and a way to run frames.

#include <gtest/gtest.h>

#include "engine/core/ActionRunner.h"
#include "engine/core/FrameScheduler.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/host/FrameLoop.h"

namespace engine::testing {

inline void runFrames(int count) {
  for (int i = 0; i < count; ++i) FrameLoop::shared().runFrame();
}

// Scenes, scheduler, actions, touches and the frame loop as at start-up, on
// a 640 × 1136 window with the 960 × 1704 design size.
inline void resetEngine() {
  SceneStack::shared().clear();
  ActionRunner::shared().clear();
  FrameScheduler::shared().clear();
  TouchDispatcher::shared().clear();
  FrameLoop::shared().reset();
  Screen::shared().setWindowPixels(640, 1136);
  Screen::shared().setDesignSize({960, 1704});
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { resetEngine(); }
  void TearDown() override { resetEngine(); }

  static void resetEngine() { testing::resetEngine(); }

  // A running scene to put nodes in, entered at once.
  static Ref<Scene> enterScene() {
    Ref<Scene> scene = Scene::create();
    SceneStack::shared().runWithScene(scene);
    runFrames(1);
    return scene;
  }
};

}  // namespace engine::testing
