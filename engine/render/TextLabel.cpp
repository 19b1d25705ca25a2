/*
 * Renders a string through SDL_ttf into a white texture at the screen's pixel density and draws it
 * as one tinted quad. Setters that affect the glyphs mark the label dirty and lay it out at once,
 * while a colour change touches only the tint. Drawing calls the layout again, which does nothing
 * unless the label is dirty or the screen's scale differs from the one last rendered.
 */
#include "engine/render/TextLabel.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/render/FontStore.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"

namespace engine {

Ref<TextLabel> TextLabel::create(std::string text, std::string fontFile, float fontSize) {
  Ref<TextLabel> label = engine::create<TextLabel>();
  label->setAnchorPoint({0.5f, 0.5f});
  label->text_ = std::move(text);
  label->fontFile_ = std::move(fontFile);
  label->fontSize_ = fontSize;
  // The dirty flag starts out true, so this first call does the full work.
  label->layout();
  return label;
}

void TextLabel::setString(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  relayout();
}

void TextLabel::setFontFile(std::string fontFile) {
  fontFile_ = std::move(fontFile);
  relayout();
}

void TextLabel::setFontSize(float fontSize) {
  fontSize_ = fontSize;
  relayout();
}

void TextLabel::setAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  relayout();
}

void TextLabel::setTextColor(Color4 color) {
  // Tinted when drawn: no new texture.
  textColor_ = color;
}

// The size is known at once, so that callers can place the label by it
// before the first frame draws it.
void TextLabel::relayout() {
  dirty_ = true;
  layout();
}

void TextLabel::layout() {
  const float scale = Screen::shared().scale();
  if (!dirty_ && scale == renderedScale_) return;
  dirty_ = false;
  renderedScale_ = scale;
  texture_.reset();
  SDL_Renderer* renderer = GraphicsDevice::renderer();
  // Font size in pixels, at least 1: size 24 at scale 1.5 opens the font at 36.
  const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
  TTF_Font* font = renderer ? FontStore::shared().font(fontFile_, pixelSize) : nullptr;
  if (!font || text_.empty()) {
    // An empty string still has the height of a line, so a label placed by its size keeps its
    // height while it has no text.
    setContentSize({0, font ? TTF_FontHeight(font) / scale : 0});
    return;
  }
  // Alignment is a state of the font, not an argument of the render call, so it must be set before
  // each rendering. The wrap width of 0 below breaks lines only at newlines.
  TTF_SetFontWrappedAlign(font, alignment_ == TextAlignment::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                : alignment_ == TextAlignment::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                      : TTF_WRAPPED_ALIGN_RIGHT);
  // White text, tinted when drawn: colour changes need no new texture.
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!surface) {
    setContentSize({0, 0});
    return;
  }
  SDL_Texture* handle = SDL_CreateTextureFromSurface(renderer, surface);
  // Read before the surface is freed; the texture and the content size both need them.
  const int width = surface->w, height = surface->h;
  SDL_FreeSurface(surface);
  if (!handle) return;
  SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
  texture_ = make<Texture>(handle, width, height);
  // Back from pixels to node units: 90 pixels at scale 1.5 are 60 units.
  setContentSize({width / scale, height / scale});
}

void TextLabel::draw(RenderContext& context, const Transform2D& world, float opacity) {
  layout();
  if (!texture_ || opacity <= 0) return;
  const Size size = getContentSize();
  const Vec2 corners[4] = {world.apply({0, 0}), world.apply({size.width, 0}), world.apply({size.width, size.height}),
                           world.apply({0, size.height})};
  // The first corner is the bottom left of the node, and v runs down the image, so it takes v = 1.
  static constexpr Vec2 kUvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const Color3 tint = getColor();
  // Multiplies two channels as fractions of 255, rounded: 255 leaves the other value unchanged,
  // 128 with 128 gives 64.
  auto mix = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a * b + 127) / 255); };
  const Color4 color(mix(textColor_.r, tint.r), mix(textColor_.g, tint.g), mix(textColor_.b, tint.b),
                     static_cast<std::uint8_t>(textColor_.a * opacity + 0.5f));
  context.drawQuad(texture_.get(), corners, kUvs, color);
}

}  // namespace engine
