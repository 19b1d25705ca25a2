/*
 * Keeps a label, and an optional second label as its shadow, placed inside the widget's box. Text,
 * font, size and alignment are passed to both labels, while colours are set on each alone. Nearly
 * every change ends in relayout(), which picks the box size and places the labels, and it runs
 * again before each drawing. The label is made in create(), and the other methods rely on it being
 * there.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

Ref<Text> Text::create(std::string text, std::string font, float fontSize) {
  Ref<Text> widget = engine::create<Text>();
  widget->setAnchorPoint({0.5f, 0.5f});
  widget->label_ = TextLabel::create(std::move(text), std::move(font), fontSize);
  widget->label_->setAlignment(TextAlignment::Center);
  widget->addChild(widget->label_, 1);
  widget->relayout();
  return widget;
}

void Text::forEachLabel(const std::function<void(TextLabel&)>& change) {
  change(*label_);
  if (shadow_) change(*shadow_);
}

void Text::setString(std::string text) {
  forEachLabel([&text](TextLabel& label) { label.setString(text); });
  relayout();
}

void Text::setFontName(std::string font) {
  forEachLabel([&font](TextLabel& label) { label.setFontFile(font); });
  relayout();
}

void Text::setFontSize(float size) {
  forEachLabel([size](TextLabel& label) { label.setFontSize(size); });
  relayout();
}

void Text::setTextColor(Color4 color) { label_->setTextColor(color); }

void Text::setTextAreaSize(Size area) {
  area_ = area;
  relayout();
}

void Text::setTextHorizontalAlignment(TextAlignment alignment) {
  horizontal_ = alignment;
  forEachLabel([alignment](TextLabel& label) { label.setAlignment(alignment); });
  relayout();
}

void Text::setTextVerticalAlignment(VerticalAlignment alignment) {
  vertical_ = alignment;
  relayout();
}

void Text::setShadow(Color4 color, Vec2 offset) {
  if (color.a == 0) {
    if (shadow_) shadow_->removeFromParent();
    shadow_.reset();
    return;
  }
  if (!shadow_) {
    // A new shadow copies the label's present text and font; later changes reach it through
    // forEachLabel().
    shadow_ = TextLabel::create(label_->getString(), label_->getFontFile(), label_->getFontSize());
    shadow_->setAlignment(horizontal_);
    // The label has order 1, so the shadow stays beneath it although it is added later.
    addChild(shadow_, 0);
  }
  shadow_->setTextColor(color);
  shadowOffset_ = offset;
  relayout();
}

void Text::setColor(Color3 color) {
  Widget::setColor(color);
  label_->setColor(color);
}

// Sizes the widget from the area or the text, so a content size set from outside lasts only until
// the next call.
void Text::relayout() {
  label_->layout();
  const Size text = label_->getContentSize();
  // One positive dimension is enough for the area to be used as it stands.
  if (area_.width <= 0 && area_.height <= 0) {
    // Since this runs at every drawing, the size is set only when it differs.
    if (!(text == getContentSize())) Node::setContentSize(text);
  } else if (!(area_ == getContentSize())) {
    Node::setContentSize(area_);
  }
  const Size box = getContentSize();
  const float anchorX = horizontal_ == TextAlignment::Left ? 0.0f : horizontal_ == TextAlignment::Center ? 0.5f : 1.0f;
  const float anchorY = vertical_ == VerticalAlignment::Bottom ? 0.0f : vertical_ == VerticalAlignment::Center ? 0.5f : 1.0f;
  // The same fractions serve as anchor and as place in the box: left and top in a 200 by 50 area
  // give anchor (0, 1) at (0, 50), so the text's corner meets the box's corner.
  const Vec2 place(box.width * anchorX, box.height * anchorY);
  label_->setAnchorPoint({anchorX, anchorY});
  label_->setPosition(place);
  if (shadow_) {
    shadow_->setAnchorPoint({anchorX, anchorY});
    shadow_->setPosition(place + shadowOffset_);
  }
}

void Text::visit(RenderContext& context, const Transform2D& parentTransform, float parentOpacity) {
  // The label measures itself at the screen's density, known when drawn.
  relayout();
  Widget::visit(context, parentTransform, parentOpacity);
}

}  // namespace engine::ui
