/*
 * Turns the window's pixel size into design units: 1080 by 1920 gives 960 by 1706.
 */
#include "app/DesignResolution.h"

engine::Size designSizeForScreen(int widthPixels, int heightPixels) {
  constexpr float kDesignWidth = 960;
  float ratio = widthPixels > 0 ? static_cast<float>(heightPixels) / static_cast<float>(widthPixels) : 1.5f;
  // A square window ends at 960 by 1440.
  if (!(ratio > 1.5f)) ratio = 1.5f;
  return {kDesignWidth, static_cast<float>(static_cast<int>(kDesignWidth * ratio))};
}
