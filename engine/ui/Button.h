#pragma once
// A push button: an image for each state (normal, pressed while the finger
// is on it, disabled) and an optional title in the middle. Without a pressed
// image a pressed button is drawn a little darker; without a disabled image
// a disabled one keeps its normal image.

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"
#include "engine/ui/ImageDrawing.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Button : public Widget {
 public:
  static Ref<Button> create(std::string_view normal = {}, std::string_view pressed = {},
                            std::string_view disabled = {});

  // Each returns false when its file can't be loaded; an empty name clears.
  bool loadTextureNormal(std::string_view image);
  bool loadTexturePressed(std::string_view image);
  bool loadTextureDisabled(std::string_view image);
  const std::string& getNormalImageName() const { return normal_.name; }
  void setSlices(std::optional<SliceInsets> slices) { slices_ = slices; }

  void setTitleText(std::string text);
  std::string getTitleText() const;
  void setTitleFontName(std::string font);
  void setTitleFontSize(float size);
  void setTitleColor(Color3 color);
  // Null until a title is set.
  TextLabel* getTitleLabel() const { return title_.get(); }

  void setContentSize(Size size) override;
  void draw(RenderContext& context, const Transform2D& world, float opacity) override;

 private:
  struct Face {
    Ref<Texture> texture;
    std::string name;
  };
  bool loadFace(Face& face, std::string_view image);
  TextLabel& titleLabel();
  void placeTitle();

  Face normal_, pressed_, disabled_;
  std::optional<SliceInsets> slices_;
  Ref<TextLabel> title_;
  std::string titleFont_ = "font/logotypejp_mp_m_1.ttf";
  float titleSize_ = 32;
  bool sizeSet_ = false;
};

}  // namespace engine::ui
