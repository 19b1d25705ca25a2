/*
 * Drives real stage scenes without a window. SetUp opens the headless game and the default screen
 * hooks, a test then starts a stage and taps its widgets, and TearDown takes it down again. A
 * drawn frame goes out as a PNG and comes back as a surface, whose pixels are looked up by design
 * coordinates.
 */
#pragma once
// A stage with its real screens: the game's hooks, the build's resource
// folder, a headless graphics device, and taps on widgets as a finger's.

#include "engine/HeadlessGameSupport.h"
#include <SDL_image.h>

#include <filesystem>

#include "StageFixture.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"
#include "engine/layout/LayoutFile.h"
#include "engine/ui/Widget.h"

namespace stage_screens_test {

class StageScreensFixture : public game_test::StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    ASSERT_TRUE(engine::testing::openHeadlessGame(CLEAVIX_RESOURCE_DIR, {"partsImage", "res"}));
    stageScreenHooks() = defaultStageScreenHooks();
    engine::SceneStack::shared().setSceneChangeObserver([this](engine::Scene& scene) {
      ++sceneChanges;
      lastScene = scene.getTraceName();
    });
  }
  void TearDown() override {
    // The observer holds `this`, so it goes before the engine is reset; the textures are purged
    // while their device is still open.
    engine::SceneStack::shared().setSceneChangeObserver(nullptr);
    resetEngine();
    engine::TextureStore::shared().purge();
    engine::GraphicsDevice::close();
    engine::TextureStore::shared().setPathResolver(nullptr);
    StageFixture::TearDown();
  }

  // The bridge stage (one blue block, one enemy) as stage `id`.
  PhysicsWorldScene& startStage(int id = 5, int cutLimit = 2) {
    data().currentStage = id;
    insertStage(id, cutLimit, game_test::fixtureText("blue-block-on-a-pillar.tmx"));
    return start();
  }

  static void tap(engine::Vec2 at) {
    auto& touches = engine::TouchDispatcher::shared();
    // Both phases carry touch id 1 and one place, so they make one finger's tap with no movement
    // and no frame between.
    touches.dispatch(engine::TouchPhase::Began, {1, at, at, at});
    touches.dispatch(engine::TouchPhase::Ended, {1, at, at, at});
  }
  static void tap(const engine::Node* widget) {
    // A failed assertion leaves this helper only; the calling test runs on.
    ASSERT_NE(widget, nullptr);
    const engine::Size size = widget->getContentSize();
    tap(widget->convertToWorldSpace({size.width / 2, size.height / 2}));
  }

  static engine::Node* find(engine::Node* root, const std::string& name) {
    // Searches at any depth and takes the first match; a null root or no match gives null, which
    // tap() reports as a failure.
    std::vector<engine::Node*> found = root ? root->findChildren("//" + name) : std::vector<engine::Node*>{};
    return found.empty() ? nullptr : found.front();
  }

  // Draws the frame and keeps it in the build's test-output folder.
  static SDL_Surface* shoot(const std::string& name) {
    engine::FrameLoop::shared().drawFrame();
    const std::string directory = std::string(CLEAVIX_BINARY_DIR) + "/test-output";
    std::filesystem::create_directories(directory);
    const std::string path = directory + "/" + name;
    EXPECT_TRUE(engine::GraphicsDevice::saveScreenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    // RGBA32 fixes the byte order that pixel() reads. The caller frees the surface, and gets null
    // when the file can't be loaded.
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return frame;
  }
  static engine::Color3 pixel(SDL_Surface* frame, engine::Vec2 design) {
    const engine::Vec2 at = engine::Screen::shared().designToPixels(design);
    // Rows are `pitch` bytes apart, which may exceed width × 4. The point must lie inside the
    // frame.
    const auto* row = static_cast<const std::uint8_t*>(frame->pixels) + static_cast<int>(at.y) * frame->pitch;
    const std::uint8_t* rgba = row + static_cast<int>(at.x) * 4;
    return {rgba[0], rgba[1], rgba[2]};
  }

  int sceneChanges = 0;
  std::string lastScene;
};

}  // namespace stage_screens_test
