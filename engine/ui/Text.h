#pragma once
// A text widget: a TrueType label laid out in the widget's text area. With
// no area set, the widget takes the text's size; with one, the text is
// aligned inside it horizontally and vertically. An optional drop shadow
// is drawn under the text.

#include <string>

#include "engine/render/TextLabel.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

enum class VerticalAlignment { Top, Center, Bottom };

class Text : public Widget {
 public:
  static Ref<Text> create(std::string text = {}, std::string font = "font/logotypejp_mp_m_1.ttf",
                          float fontSize = 32);

  void setString(std::string text);
  const std::string& getString() const { return label_->getString(); }
  void setFontName(std::string font);
  const std::string& getFontName() const { return label_->getFontFile(); }
  void setFontSize(float size);
  float getFontSize() const { return label_->getFontSize(); }
  void setTextColor(Color4 color);
  Color4 getTextColor() const { return label_->getTextColor(); }
  // (0, 0): the area follows the text.
  void setTextAreaSize(Size area);
  Size getTextAreaSize() const { return area_; }
  void setTextHorizontalAlignment(TextAlignment alignment);
  void setTextVerticalAlignment(VerticalAlignment alignment);
  // A shadow of this colour, offset in design units; alpha 0 removes it.
  void setShadow(Color4 color, Vec2 offset);

  // The colour tints the text (and its shadow keeps its own).
  void setColor(Color3 color) override;

  void visit(RenderContext& context, const Transform2D& parentTransform, float parentOpacity) override;

 private:
  void relayout();
  void forEachLabel(const std::function<void(TextLabel&)>& change);

  Ref<TextLabel> label_;
  Ref<TextLabel> shadow_;
  Vec2 shadowOffset_;
  Size area_;
  TextAlignment horizontal_ = TextAlignment::Center;
  VerticalAlignment vertical_ = VerticalAlignment::Center;
};

}  // namespace engine::ui
