#pragma once
// A panel: a rectangle that holds other nodes, drawn transparent, in a
// solid colour (with an opacity of its own, apart from the node's) or with
// an image, touchable when asked, and optionally clipping its children.
// Panels take no touches until touch is enabled.

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"
#include "engine/ui/ImageDrawing.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

enum class PanelBackground { None, Solid };

class Layout : public Widget {
 public:
  static Ref<Layout> create();

  void setBackgroundKind(PanelBackground kind) { background_ = kind; }
  PanelBackground getBackgroundKind() const { return background_; }
  void setBackgroundColor(Color3 color) { backgroundColor_ = color; }
  Color3 getBackgroundColor() const { return backgroundColor_; }
  void setBackgroundOpacity(int opacity);
  int getBackgroundOpacity() const { return backgroundOpacity_; }
  // False when the file can't be loaded; an empty name removes the image.
  bool setBackgroundImage(std::string_view image, std::optional<SliceInsets> slices = std::nullopt);

  void setClippingEnabled(bool clipping) { clipping_ = clipping; }
  bool isClippingEnabled() const { return clipping_; }

  void draw(RenderContext& context, const Transform2D& world, float opacity) override;

 protected:
  bool clipsDescendants() const override { return clipping_; }

 private:
  PanelBackground background_ = PanelBackground::None;
  Color3 backgroundColor_ = Color3::white();
  int backgroundOpacity_ = 255;
  Ref<Texture> image_;
  std::optional<SliceInsets> slices_;
  bool clipping_ = false;
};

}  // namespace engine::ui
