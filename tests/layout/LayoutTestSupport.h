#pragma once
// Set-up shared by the layout tests: a clean engine, a headless graphics
// device (so that images and texts have their real sizes), the resource
// folder of the build and the compiled test layouts on the search path.

#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "engine/core/Log.h"
#include "engine/files/FileLocator.h"
#include "engine/layout/LayoutFile.h"
#include "engine/layout/LayoutLoader.h"
#include "HeadlessGameSupport.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"

namespace layout_test {

class LayoutTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(engine::testing::openHeadlessGame(CLEAVIX_RESOURCE_DIR, {LAYOUT_FIXTURE_DIR}));
    engine::LayoutFileCache::shared().purge();
  }

  static std::string fixture(const std::string& name) { return std::string(LAYOUT_FIXTURE_DIR) + "/" + name; }

  // A layout loaded into the running scene, so that its actions run.
  engine::Ref<engine::Node> loadIntoScene(const std::string& file) {
    scene_ = enterScene();
    engine::Ref<engine::Node> node = engine::LayoutLoader::createNode(file);
    if (node) scene_->addChild(node);
    return node;
  }

  engine::Ref<engine::Scene> scene_;
};

}  // namespace layout_test
