#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "SavedPicture.h"
#include "engine/core/Screen.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"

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
  const test_support::SavedPicture picture(path);
  ASSERT_TRUE(picture.valid());
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{32, 32}, std::pair{63, 63}})
    EXPECT_TRUE(test_support::near(picture.at(x, y), {0, 200, 0}, 0)) << x << "," << y;
}

// The first of two overlapping layers, given a global z-order, is drawn over
// the second although it comes first in the tree.
TEST_F(RenderContextTest, AGlobalZOrderDrawsASubtreeLast) {
  Ref<Scene> scene = Scene::create();
  Ref<ColorLayer> front = ColorLayer::create({255, 0, 0}, {64, 64});
  front->setGlobalZOrder(5);
  scene->addChild(front);
  scene->addChild(ColorLayer::create({0, 0, 255}, {64, 64}));
  scene->visit(GraphicsDevice::context(), Transform2D{}, 1.0f);
  GraphicsDevice::context().drawDeferred();
  GraphicsDevice::endFrame();
  const std::string path = ::testing::TempDir() + "global-z.png";
  ASSERT_TRUE(GraphicsDevice::saveScreenshot(path));
  const test_support::SavedPicture picture(path);
  EXPECT_TRUE(test_support::near(picture.at(32, 32), {255, 0, 0}, 0)) << test_support::describe(picture.at(32, 32));
}

TEST_F(RenderContextTest, ALabelKnowsItsSizeBeforeItIsDrawn) {
  // M+ 1 Medium from the system's fonts (setup/packages).
  Ref<TextLabel> label = TextLabel::create("ab", "/usr/share/fonts/opentype/mplus/Mplus1-Medium.otf", 20);
  const float shortWidth = label->getContentSize().width;
  EXPECT_GT(shortWidth, 0);
  label->setString("abcdef");
  EXPECT_GT(label->getContentSize().width, shortWidth * 2);
  label->setFontSize(40);
  EXPECT_GT(label->getContentSize().height, 30);
}

// A picture much larger than the target, in a checker of shades: every cell
// of the frame shows the shade of its place, also along the quad's diagonal.
TEST(LargePictureTest, IsDrawnWithoutAShiftedWedge) {
  std::string error;
  ASSERT_TRUE(GraphicsDevice::open({.headless = true, .widthPixels = 640, .heightPixels = 1136}, &error)) << error;
  Screen::shared().setDesignSize({960, 1704});
  SDL_Surface* bands = SDL_CreateRGBSurfaceWithFormat(0, 960, 1704, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 1704; ++y) {
    for (int x = 0; x < 960; ++x) {
      Uint8* pixel = static_cast<Uint8*>(bands->pixels) + y * bands->pitch + x * 4;
      pixel[0] = static_cast<Uint8>((x / 80) * 20);
      pixel[1] = static_cast<Uint8>((y / 142) * 20);
      pixel[2] = 0;
      pixel[3] = 255;
    }
  }
  SDL_Texture* handle = SDL_CreateTextureFromSurface(GraphicsDevice::renderer(), bands);
  SDL_FreeSurface(bands);
  {
    Ref<Sprite> picture = Sprite::createWithTexture(make<Texture>(handle, 960, 1704));
    picture->setPosition({480, 852});
    GraphicsDevice::beginFrame();
    Transform2D identity;
    picture->visit(GraphicsDevice::context(), identity, 1.0f);
    GraphicsDevice::endFrame();
  }
  const std::string path = ::testing::TempDir() + "large-picture.png";
  ASSERT_TRUE(GraphicsDevice::saveScreenshot(path));
  GraphicsDevice::close();
  const test_support::SavedPicture frame(path);
  ASSERT_TRUE(frame.valid());
  // The middle of each cell (picture rows run top down, as the frame's do).
  for (int row = 0; row < 12; ++row) {
    for (int column = 0; column < 12; ++column) {
      const int x = static_cast<int>((column * 80 + 40) * 2 / 3.0f), y = static_cast<int>((row * 142 + 71) * 2 / 3.0f);
      const test_support::Pixel seen = frame.at(x, y);
      EXPECT_TRUE(test_support::near(seen, {column * 20, row * 20, 0}, 3))
          << "cell " << column << "," << row << " at (" << x << "," << y << "): " << test_support::describe(seen);
    }
  }
}

}  // namespace
}  // namespace engine
