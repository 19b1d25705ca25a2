/*
 * Draws a panel's background in two optional layers, a solid polygon and then an image above it.
 * The solid layer multiplies the node's opacity by the panel's own, while the image uses the
 * node's opacity alone.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/render/RenderContext.h"

namespace engine::ui {

Ref<Layout> Layout::create() { return engine::create<Layout>(); }

void Layout::setBackgroundOpacity(int opacity) { backgroundOpacity_ = std::clamp(opacity, 0, 255); }

bool Layout::setBackgroundImage(std::string_view image, std::optional<SliceInsets> slices) {
  slices_ = slices;
  if (image.empty()) {
    image_.reset();
    return true;
  }
  Ref<Texture> texture = TextureStore::shared().load(image);
  if (!texture) return false;
  image_ = std::move(texture);
  return true;
}

void Layout::draw(RenderContext& context, const Transform2D& world, float opacity) {
  const Size size = getContentSize();
  if (background_ == PanelBackground::Solid) {
    // With node opacity 0.5 and background opacity 128 alpha is about 0.251, which is written as
    // 64; adding 0.5 before the cast rounds to the nearest value.
    const float alpha = opacity * (backgroundOpacity_ / 255.0f);
    const Vec2 corners[4] = {world.apply({0, 0}), world.apply({size.width, 0}), world.apply({size.width, size.height}),
                             world.apply({0, size.height})};
    if (alpha > 0 && size.width > 0 && size.height > 0)
      context.drawConvexPolygon(corners, Color4(backgroundColor_, static_cast<std::uint8_t>(alpha * 255.0f + 0.5f)));
  }
  if (image_)
    drawImage(context, *image_, size, world, Color4(getColor(), static_cast<std::uint8_t>(opacity * 255.0f + 0.5f)),
              slices_);
}

}  // namespace engine::ui
