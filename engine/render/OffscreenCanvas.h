#pragma once
// Draws node trees into an offscreen texture, which can be saved as a PNG or
// shown by a sprite. The canvas has a size in design units and the screen's
// pixel density.

#include <string>

#include "engine/core/Node.h"
#include "engine/render/Texture.h"

namespace engine {

class OffscreenCanvas : public RefCounted {
 public:
  // Null when no graphics device is open or the texture can't be made.
  static Ref<OffscreenCanvas> create(Size designSize);

  // Clears to a colour (transparent by default).
  void clear(Color4 color = {0, 0, 0, 0});
  // Draws `node` as it would appear on screen, with design (0,0) at the
  // canvas's bottom-left.
  void drawNode(Node& node);
  bool savePng(const std::string& path) const;

  Ref<Texture> texture() const { return texture_; }
  Size designSize() const { return designSize_; }

 private:
  Ref<Texture> texture_;
  Size designSize_;
  float scale_ = 1;
};

}  // namespace engine
