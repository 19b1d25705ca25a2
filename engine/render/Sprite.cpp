/*
 * Draws a rectangle of a texture, or of plain colour when no texture is set, as one quad. The
 * texture rectangle drives both the content size, which gives the corners, and the texture
 * coordinates. Setting a texture resets that rectangle to the whole image, so a part must be
 * chosen after the texture is set, as the create methods and the batch do.
 */
#include "engine/render/Sprite.h"

#include "engine/render/RenderContext.h"

namespace engine {

Ref<Sprite> Sprite::create(std::string_view file) {
  Ref<Texture> texture = TextureStore::shared().load(file);
  if (!texture) return nullptr;
  return createWithTexture(std::move(texture));
}

Ref<Sprite> Sprite::create(std::string_view file, Rect textureRect) {
  Ref<Sprite> sprite = create(file);
  if (sprite) sprite->setTextureRect(textureRect);
  return sprite;
}

Ref<Sprite> Sprite::createWithTexture(Ref<Texture> texture) {
  Ref<Sprite> sprite = engine::create<Sprite>();
  sprite->setAnchorPoint({0.5f, 0.5f});
  sprite->setTexture(std::move(texture));
  return sprite;
}

Ref<Sprite> Sprite::createBlank(Size size, Color3 color) {
  Ref<Sprite> sprite = engine::create<Sprite>();
  sprite->setAnchorPoint({0.5f, 0.5f});
  // Without a texture the rectangle serves only to set the size.
  sprite->setTextureRect(Rect({0, 0}, size));
  sprite->setColor(color);
  return sprite;
}

void Sprite::setTexture(Ref<Texture> texture) {
  texture_ = std::move(texture);
  // A null texture leaves rectangle and size as they were, so the sprite goes on as a blank one.
  if (texture_) setTextureRect(Rect({0, 0}, texture_->size()));
}

void Sprite::setTextureRect(Rect rect) {
  textureRect_ = rect;
  setContentSize(rect.size);
}

void Sprite::appendOutline(const Transform2D& world, std::vector<Vec2>& out) const {
  const Size size = getContentSize();
  // Appends to whatever the list holds, in the corner order that draw uses; flips don't alter it.
  out.push_back(world.apply({0, 0}));
  out.push_back(world.apply({size.width, 0}));
  out.push_back(world.apply({size.width, size.height}));
  out.push_back(world.apply({0, size.height}));
}

void Sprite::draw(RenderContext& context, const Transform2D& world, float opacity) {
  const Size size = getContentSize();
  if (size.width <= 0 || size.height <= 0 || opacity <= 0) return;
  Vec2 corners[4];
  const Vec2 local[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
  for (int i = 0; i < 4; ++i) corners[i] = world.apply(local[i]);
  Vec2 uvs[4] = {};
  if (texture_) {
    const float w = static_cast<float>(texture_->widthPixels()), h = static_cast<float>(texture_->heightPixels());
    // Pixels become fractions of the image: in a texture 64 wide, a rectangle from x = 16 to 32
    // gives 0.25 to 0.5.
    float left = textureRect_.minX() / w, right = textureRect_.maxX() / w;
    float top = textureRect_.minY() / h, bottom = textureRect_.maxY() / h;
    // Swapping coordinates mirrors the picture while the corners stay in place.
    if (flippedX_) std::swap(left, right);
    if (flippedY_) std::swap(top, bottom);
    // The corners start at the node's origin with y up, the image has y down, so the first two
    // take the rectangle's bottom edge.
    uvs[0] = {left, bottom};
    uvs[1] = {right, bottom};
    uvs[2] = {right, top};
    uvs[3] = {left, top};
  }
  const Color3 color = getColor();
  // Rounds to nearest, 0.5 giving 128; opacity must not exceed 1, or the value leaves the byte's
  // range.
  const auto alpha = static_cast<std::uint8_t>(opacity * 255.0f + 0.5f);
  context.drawQuad(texture_.get(), corners, uvs, Color4(color, alpha), blend_);
}

Ref<SpriteBatch> SpriteBatch::create(std::string_view file) {
  Ref<Texture> texture = TextureStore::shared().load(file);
  if (!texture) return nullptr;
  Ref<SpriteBatch> batch = engine::create<SpriteBatch>();
  batch->texture_ = std::move(texture);
  return batch;
}

Ref<Sprite> SpriteBatch::addSprite(Rect textureRect) {
  Ref<Sprite> sprite = Sprite::createWithTexture(texture_);
  sprite->setTextureRect(textureRect);
  addChild(sprite);
  return sprite;
}

}  // namespace engine
