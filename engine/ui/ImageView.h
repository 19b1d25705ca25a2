#pragma once
// An image on the screen that can also be touched. Its size is the image's
// until a size is set; with slices the image frames any size in nine parts.

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"
#include "engine/ui/ImageDrawing.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ImageView : public Widget {
 public:
  static Ref<ImageView> create(std::string_view image = {});

  // False (and the widget keeps its image) when the file can't be loaded.
  bool loadTexture(std::string_view image);
  const std::string& getImageName() const { return imageName_; }
  void setSlices(std::optional<SliceInsets> slices) { slices_ = slices; }
  const std::optional<SliceInsets>& getSlices() const { return slices_; }

  void setContentSize(Size size) override;
  void draw(RenderContext& context, const Transform2D& world, float opacity) override;

 private:
  Ref<Texture> texture_;
  std::string imageName_;
  std::optional<SliceInsets> slices_;
  bool sizeSet_ = false;
};

}  // namespace engine::ui
