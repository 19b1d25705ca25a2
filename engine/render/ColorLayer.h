#pragma once
// A layer filled with one colour (its opacity is the node's opacity).

#include "engine/core/Scene.h"

namespace engine {

class ColorLayer : public Layer {
 public:
  // Of the visible size unless a size is given.
  static Ref<ColorLayer> create(Color4 color);
  static Ref<ColorLayer> create(Color4 color, Size size);

  void draw(RenderContext& context, const Transform2D& world, float opacity) override;
};

}  // namespace engine
