// Closes the headless graphics device that the layout tests open, so that
// its textures, fonts and surfaces are freed before the process ends (and
// the sanitizer's leak check sees only real leaks).
#include <gtest/gtest.h>

#include "engine/core/ActionRunner.h"
#include "engine/core/FrameScheduler.h"
#include "engine/core/SceneStack.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/render/GraphicsDevice.h"

namespace {

class GraphicsDeviceEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    engine::SceneStack::shared().clear();
    engine::ActionRunner::shared().clear();
    engine::FrameScheduler::shared().clear();
    engine::TouchDispatcher::shared().clear();
    engine::GraphicsDevice::close();
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new GraphicsDeviceEnvironment);

}  // namespace
