#pragma once
// Draws an image over a widget's rectangle: stretched, or in nine slices
// whose corners keep their size (borders in image pixels = design units) so
// that one small image frames a panel of any size.

#include <optional>

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {
class RenderContext;
}

namespace engine::ui {

struct SliceInsets {
  float left = 0, bottom = 0, right = 0, top = 0;
  constexpr bool operator==(const SliceInsets&) const = default;
};

void drawImage(RenderContext& context, const Texture& texture, Size size, const Transform2D& world, Color4 color,
               const std::optional<SliceInsets>& slices);

}  // namespace engine::ui
