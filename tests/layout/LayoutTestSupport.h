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
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"

namespace layout_test {

class LayoutTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string error;
    ASSERT_TRUE(engine::GraphicsDevice::open({.headless = true, .widthPixels = 640, .heightPixels = 1136}, &error))
        << error;
    engine::Screen::shared().setDesignSize({960, 1704});
    auto& files = engine::FileLocator::shared();
    files.setResourceRoot(CLEAVIX_RESOURCE_DIR);
    files.clearSearchPaths();
    files.addSearchPath(LAYOUT_FIXTURE_DIR);
    engine::TextureStore::shared().setPathResolver(
        [](std::string_view name) { return engine::FileLocator::shared().fullPathFor(name); });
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
