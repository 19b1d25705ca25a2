#pragma once
// Text in a TrueType font: UTF-8, "\n" breaks lines, lines aligned left,
// centre or right within the label. The text is drawn at the screen's pixel
// density, so it stays sharp at any window size.

#include <string>

#include "engine/core/Node.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class TextLabel : public Node {
 public:
  static Ref<TextLabel> create(std::string text, std::string fontFile, float fontSize);

  void setString(std::string text);
  const std::string& getString() const { return text_; }
  void setFontFile(std::string fontFile);
  const std::string& getFontFile() const { return fontFile_; }
  void setFontSize(float fontSize);
  float getFontSize() const { return fontSize_; }
  void setAlignment(TextAlignment alignment);
  TextAlignment getAlignment() const { return alignment_; }
  // The text colour; the node colour and opacity multiply it.
  void setTextColor(Color4 color);
  Color4 getTextColor() const { return textColor_; }

  // Lays the text out if anything changed since (setters already do; the
  // screen's density may have changed since).
  void layout();

  void draw(RenderContext& context, const Transform2D& world, float opacity) override;

 private:
  void relayout();
  std::string text_;
  std::string fontFile_;
  float fontSize_ = 24;
  TextAlignment alignment_ = TextAlignment::Left;
  Color4 textColor_{255, 255, 255, 255};
  Ref<Texture> texture_;
  float renderedScale_ = 0;
  bool dirty_ = true;
};

}  // namespace engine
