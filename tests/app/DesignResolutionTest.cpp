#include <gtest/gtest.h>

#include "app/DesignResolution.h"

namespace {

TEST(DesignResolutionTest, DesignSizeTable) {
  struct Case {
    int width, height;
    engine::Size design;
  };
  const Case cases[] = {
      {640, 960, {960, 1440}},    // exactly 1.5
      {768, 1024, {960, 1440}},   // wider than 1.5: clamped
      {1080, 1920, {960, 1706}},  // 1.777…, truncated
      {640, 1136, {960, 1704}},
      {1440, 3200, {960, 2133}},
      {1024, 768, {960, 1440}},   // landscape: still 1.5
      {0, 0, {960, 1440}},        // a window without size falls back
  };
  for (const Case& c : cases)
    EXPECT_EQ(designSizeForScreen(c.width, c.height), c.design) << c.width << "x" << c.height;
}

}  // namespace
