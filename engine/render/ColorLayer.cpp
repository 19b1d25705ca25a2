/*
 * Fills a rectangle of the node's content size with one colour, its alpha taken from the opacity
 * passed to draw. The default size is read once, at creation.
 */
#include "engine/render/ColorLayer.h"

#include "engine/core/Screen.h"
#include "engine/render/RenderContext.h"

namespace engine {

Ref<ColorLayer> ColorLayer::create(Color4 color) { return create(color, Screen::shared().visibleSize()); }

Ref<ColorLayer> ColorLayer::create(Color4 color, Size size) {
  Ref<ColorLayer> layer = engine::create<ColorLayer>();
  layer->setContentSize(size);
  layer->setColor(color.rgb());
  layer->setOpacity(color.a);
  return layer;
}

void ColorLayer::draw(RenderContext& context, const Transform2D& world, float opacity) {
  const Size size = getContentSize();
  if (opacity <= 0 || size.width <= 0 || size.height <= 0) return;
  const Vec2 corners[4] = {world.apply({0, 0}), world.apply({size.width, 0}), world.apply({size.width, size.height}),
                           world.apply({0, size.height})};
  // Adding 0.5 rounds to the nearest step: opacity 0.5 gives 127.5 + 0.5 = 128.
  context.drawConvexPolygon(corners, Color4(getColor(), static_cast<std::uint8_t>(opacity * 255.0f + 0.5f)));
}

}  // namespace engine
