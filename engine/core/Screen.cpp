/*
 * Fits the design area into the window. Both setters end in refit, which derives the scale and
 * viewport that the two conversions read.
 */
#include "engine/core/Screen.h"

#include <algorithm>

namespace engine {

Screen& Screen::shared() {
  static Screen screen;
  return screen;
}

void Screen::setWindowPixels(int width, int height) {
  // At least 1, so that a window reported as 0 wide never gives a zero scale, by which
  // pixelsToDesign divides.
  widthPixels_ = std::max(1, width);
  heightPixels_ = std::max(1, height);
  if (!designSet_) design_ = Size(static_cast<float>(widthPixels_), static_cast<float>(heightPixels_));
  refit();
}

void Screen::setDesignSize(Size design) {
  if (design.width <= 0 || design.height <= 0) return;
  design_ = design;
  designSet_ = true;
  refit();
}

void Screen::refit() {
  // A 640 × 1136 design in a 1280 × 2400 window has ratios 2 and 2.11, so the scale is 2 and the
  // viewport 1280 × 2272 at (0, 64).
  scale_ = std::min(widthPixels_ / design_.width, heightPixels_ / design_.height);
  const float width = design_.width * scale_, height = design_.height * scale_;
  viewport_ = Rect((widthPixels_ - width) / 2, (heightPixels_ - height) / 2, width, height);
}

Vec2 Screen::pixelsToDesign(Vec2 pixels) const {
  return {(pixels.x - viewport_.origin.x) / scale_, (heightPixels_ - pixels.y - viewport_.origin.y) / scale_};
}

Vec2 Screen::designToPixels(Vec2 design) const {
  return {viewport_.origin.x + design.x * scale_, heightPixels_ - (viewport_.origin.y + design.y * scale_)};
}

}  // namespace engine
