/*
 * Shows one texture over the widget's rectangle through drawImage. Loading a texture also sizes
 * the widget, until a call to setContentSize fixes the size for good.
 */
#include "engine/ui/ImageView.h"

namespace engine::ui {

Ref<ImageView> ImageView::create(std::string_view image) {
  Ref<ImageView> view = engine::create<ImageView>();
  view->setAnchorPoint({0.5f, 0.5f});
  if (!image.empty()) view->loadTexture(image);
  return view;
}

bool ImageView::loadTexture(std::string_view image) {
  Ref<Texture> texture = TextureStore::shared().load(image);
  if (!texture) return false;
  texture_ = std::move(texture);
  imageName_ = std::string(image);
  // Calling Node's version directly leaves sizeSet_ false, so the next image can still resize the
  // widget.
  if (!sizeSet_) Node::setContentSize(texture_->size());
  return true;
}

void ImageView::setContentSize(Size size) {
  sizeSet_ = true;
  Node::setContentSize(size);
}

void ImageView::draw(RenderContext& context, const Transform2D& world, float opacity) {
  if (!texture_) return;
  drawImage(context, *texture_, getContentSize(), world,
            Color4(getColor(), static_cast<std::uint8_t>(opacity * 255.0f + 0.5f)), slices_);
}

}  // namespace engine::ui
