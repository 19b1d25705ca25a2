/*
 * Draws a button from up to three images and an optional title, choosing the image at draw time
 * from the enabled and highlighted state. Until a caller sets a size, the button takes that of its
 * normal image. Each size change goes through placeTitle to keep the title centred.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

namespace {
constexpr float kPressedShade = 0.82f;

// Adding 0.5 rounds to nearest: 255 * 0.82 gives 209. The factor must lie between 0 and 1 to fit
// the byte.
std::uint8_t shade(std::uint8_t channel, float factor) {
  return static_cast<std::uint8_t>(channel * factor + 0.5f);
}
}  // namespace

Ref<Button> Button::create(std::string_view normal, std::string_view pressed, std::string_view disabled) {
  Ref<Button> button = engine::create<Button>();
  button->setAnchorPoint({0.5f, 0.5f});
  button->setTouchEnabled(true);
  button->loadTextureNormal(normal);
  button->loadTexturePressed(pressed);
  button->loadTextureDisabled(disabled);
  return button;
}

// An empty name clears the face and succeeds; a failed load returns false and keeps the earlier
// image.
bool Button::loadFace(Face& face, std::string_view image) {
  if (image.empty()) {
    face = {};
    return true;
  }
  Ref<Texture> texture = TextureStore::shared().load(image);
  if (!texture) return false;
  face = {std::move(texture), std::string(image)};
  return true;
}

bool Button::loadTextureNormal(std::string_view image) {
  if (!loadFace(normal_, image)) return false;
  if (!sizeSet_ && normal_.texture) {
    // Calls the base version, as the button's own would set sizeSet_ and stop later images from
    // resizing it.
    Node::setContentSize(normal_.texture->size());
    placeTitle();
  }
  return true;
}

bool Button::loadTexturePressed(std::string_view image) { return loadFace(pressed_, image); }
bool Button::loadTextureDisabled(std::string_view image) { return loadFace(disabled_, image); }

// Creates the label on first use, with the font and size stored by then. The font setters
// therefore don't create it, but setting text or colour does.
TextLabel& Button::titleLabel() {
  if (!title_) {
    title_ = TextLabel::create("", titleFont_, titleSize_);
    title_->setAlignment(TextAlignment::Center);
    addChild(title_, 1);
    placeTitle();
  }
  return *title_;
}

void Button::setTitleText(std::string text) { titleLabel().setString(std::move(text)); }
std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontName(std::string font) {
  titleFont_ = font;
  if (title_) title_->setFontFile(std::move(font));
}

void Button::setTitleFontSize(float size) {
  titleSize_ = size;
  if (title_) title_->setFontSize(size);
}

void Button::setTitleColor(Color3 color) { titleLabel().setTextColor(Color4(color)); }

void Button::placeTitle() {
  if (!title_) return;
  const Size size = getContentSize();
  title_->setPosition(size.width / 2, size.height / 2);
}

void Button::setContentSize(Size size) {
  sizeSet_ = true;
  Node::setContentSize(size);
  placeTitle();
}

void Button::draw(RenderContext& context, const Transform2D& world, float opacity) {
  const Face* face = &normal_;
  Color3 color = getColor();
  // A disabled button without a disabled image falls through to the other cases. Without a pressed
  // image, a highlighted button shows the normal one darkened.
  if (!isEnabled() && disabled_.texture) {
    face = &disabled_;
  } else if (isHighlighted() && pressed_.texture) {
    face = &pressed_;
  } else if (isHighlighted()) {
    color = {shade(color.r, kPressedShade), shade(color.g, kPressedShade), shade(color.b, kPressedShade)};
  }
  if (!face->texture) return;
  drawImage(context, *face->texture, getContentSize(), world,
            Color4(color, static_cast<std::uint8_t>(opacity * 255.0f + 0.5f)), slices_);
}

}  // namespace engine::ui
