#pragma once
// A textured rectangle, or a blank one of a colour. The texture rectangle
// selects a part of the image in pixels (y down from the image's top); the
// content size follows it.

#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite : public Node {
 public:
  // Null when the image can't be loaded.
  static Ref<Sprite> create(std::string_view file);
  static Ref<Sprite> create(std::string_view file, Rect textureRect);
  static Ref<Sprite> createWithTexture(Ref<Texture> texture);
  // A blank sprite: draws its colour over its texture rectangle's size.
  static Ref<Sprite> createBlank(Size size, Color3 color = Color3::white());

  void setTexture(Ref<Texture> texture);
  Texture* getTexture() const { return texture_.get(); }
  void setTextureRect(Rect rect);
  Rect getTextureRect() const { return textureRect_; }
  void setFlippedX(bool flipped) { flippedX_ = flipped; }
  void setFlippedY(bool flipped) { flippedY_ = flipped; }
  void setBlendMode(BlendMode blend) { blend_ = blend; }

  void draw(RenderContext& context, const Transform2D& world, float opacity) override;

  // The rectangle this sprite covers, in world units (for stencils).
  void appendOutline(const Transform2D& world, std::vector<Vec2>& out) const;

 private:
  Ref<Texture> texture_;
  Rect textureRect_;
  bool flippedX_ = false, flippedY_ = false;
  BlendMode blend_ = BlendMode::Alpha;
};

// Groups sprites of one texture; the renderer batches them into one draw.
class SpriteBatch : public Node {
 public:
  static Ref<SpriteBatch> create(std::string_view file);
  Texture* getTexture() const { return texture_.get(); }
  // A child sprite of this batch's image.
  Ref<Sprite> addSprite(Rect textureRect);

 private:
  Ref<Texture> texture_;
};

}  // namespace engine
