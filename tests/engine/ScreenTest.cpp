/*
 * Checks how a screen maps a fixed design area onto a window of another shape. The window size and
 * design size go in, and the scale, the viewport in pixels and the conversions between both units
 * are read back. The first test uses a screen of its own, while the table test works on the shared
 * one, whose state carries over, so both sizes are set again for each case.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"

namespace {

TEST(ScreenTest, UntilADesignSizeIsSetOneUnitIsOnePixel) {
  engine::Screen screen;
  screen.setWindowPixels(720, 1280);
  EXPECT_EQ(screen.designSize(), engine::Size(720, 1280));
  EXPECT_FLOAT_EQ(screen.scale(), 1);
  screen.setWindowPixels(500, 300);
  EXPECT_EQ(screen.designSize(), engine::Size(500, 300));
  // From here 250 / 1000 and 150 / 600 both give 0.25, so the design fills the window without
  // borders.
  screen.setDesignSize({1000, 600});
  screen.setWindowPixels(250, 150);
  EXPECT_EQ(screen.designSize(), engine::Size(1000, 600)) << "a set design size stays";
  EXPECT_FLOAT_EQ(screen.scale(), 0.25f);
}

TEST(ScreenTest, ShowAllKeepsTheWholeDesignAreaWithBorders) {
  struct Case {
    int width, height;
    engine::Size design;
    float scale;
    engine::Rect viewport;
  };
  // The smaller of the two ratios wins. For 768x1024 and a 960x1440 design, 0.8 and 0.711 give
  // 0.711, so the picture is about 682.7 wide with a border of about 42.7 on the left.
  const Case cases[] = {
      {640, 1136, {960, 1704}, 2.0f / 3, {0, 0, 640, 1136}},
      {768, 1024, {960, 1440}, 1024.0f / 1440, {(768 - 960 * 1024.0f / 1440) / 2, 0, 960 * 1024.0f / 1440, 1024}},
      {640, 1400, {960, 1704}, 2.0f / 3, {0, (1400 - 1136) / 2.0f, 640, 1136}},
  };
  for (const Case& c : cases) {
    engine::Screen& screen = engine::Screen::shared();
    screen.setWindowPixels(c.width, c.height);
    screen.setDesignSize(c.design);
    EXPECT_FLOAT_EQ(screen.scale(), c.scale);
    EXPECT_FLOAT_EQ(screen.viewportPixels().origin.x, c.viewport.origin.x);
    EXPECT_FLOAT_EQ(screen.viewportPixels().origin.y, c.viewport.origin.y);
    EXPECT_FLOAT_EQ(screen.viewportPixels().size.width, c.viewport.size.width);
    // Pixels and design units convert both ways; design y runs upwards.
    const engine::Vec2 topLeft = screen.designToPixels({0, c.design.height});
    EXPECT_NEAR(topLeft.x, c.viewport.origin.x, 1e-3);
    EXPECT_NEAR(topLeft.y, c.viewport.origin.y, 1e-3);
    const engine::Vec2 back = screen.pixelsToDesign(screen.designToPixels({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, 456, 1e-3);
  }
}

}  // namespace
