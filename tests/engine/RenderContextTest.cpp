#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/Screen.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"

namespace engine {
namespace {

class RenderContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(GraphicsDevice::open({.headless = true, .widthPixels = 64, .heightPixels = 64}, &error)) << error;
    Screen::shared().setDesignSize({64, 64});
    GraphicsDevice::beginFrame();
  }
  void TearDown() override { GraphicsDevice::close(); }

  static void quad(float x0, float y0, float x1, float y1, Color4 color) {
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    GraphicsDevice::context().drawConvexPolygon(corners, color);
  }
};

TEST_F(RenderContextTest, ShapesOffTheTargetOrNotFiniteAreDropped) {
  RenderContext& context = GraphicsDevice::context();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  quad(100, 100, 200, 200, {255, 0, 0});   // beyond the top right
  quad(-50, 0, -10, 64, {255, 0, 0});      // left of it
  quad(nan, 0, 10, 10, {255, 0, 0});
  EXPECT_EQ(context.trianglesThisFrame(), 0);
  quad(10, 10, 20, 20, {255, 0, 0});
  EXPECT_EQ(context.trianglesThisFrame(), 2);
}

// A shape many screens across is cut down to the target before it reaches
// SDL's rasterizer, and still covers what it covers.
TEST_F(RenderContextTest, AHugeShapeIsCutToTheTargetAndStillDrawn) {
  quad(-1e8f, -1e8f, 1e8f, 1e8f, {0, 200, 0});
  EXPECT_LE(GraphicsDevice::context().trianglesThisFrame(), 2);
  GraphicsDevice::endFrame();
  const std::string path = ::testing::TempDir() + "huge-shape.png";
  ASSERT_TRUE(GraphicsDevice::saveScreenshot(path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{32, 32}, std::pair{63, 63}}) {
    const auto* pixel = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    EXPECT_EQ(pixel[0], 0) << x << "," << y;
    EXPECT_EQ(pixel[1], 200) << x << "," << y;
  }
  SDL_FreeSurface(rgba);
}

}  // namespace
}  // namespace engine
