#pragma once
// The screen in pixels and the design resolution that the game draws in.
// Until the game sets a design size, one design unit is one window pixel.
// The show-all policy keeps the whole design area visible: it is scaled by
// the smaller of the two ratios and centred, with borders along the sides
// that don't fill.

#include "engine/core/Geometry.h"

namespace engine {

class Screen {
 public:
  static Screen& shared();

  void setWindowPixels(int width, int height);
  void setDesignSize(Size design);

  int windowWidthPixels() const { return widthPixels_; }
  int windowHeightPixels() const { return heightPixels_; }
  Size designSize() const { return design_; }
  // What the game calls the window and the visible area: the whole design
  // area under show-all, with its origin at (0, 0).
  Size visibleSize() const { return design_; }
  Vec2 visibleOrigin() const { return {0, 0}; }
  Size windowSize() const { return design_; }

  // Pixels per design unit, and the design area's place in the window.
  float scale() const { return scale_; }
  Rect viewportPixels() const { return viewport_; }

  // Window pixels have y downwards from the top-left; design units y upwards.
  Vec2 pixelsToDesign(Vec2 pixels) const;
  Vec2 designToPixels(Vec2 design) const;

 private:
  void refit();
  int widthPixels_ = 640;
  int heightPixels_ = 1136;
  bool designSet_ = false;
  Size design_{640, 1136};
  float scale_ = 1;
  Rect viewport_;
};

}  // namespace engine
