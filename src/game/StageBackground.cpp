#include "game/StageBackground.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"

namespace stage_background {
namespace {

// The area of the background's largest picture, in the holder's space: a
// layout has no size of its own, its pictures are its children (one that
// fills the screen, and decorations over it).
engine::Rect coveredArea(const engine::Node& background) {
  engine::Rect largest{0, 0, background.getContentSize().width, background.getContentSize().height};
  for (const auto& child : background.getChildren()) {
    const engine::Rect box = child->getBoundingBox();
    if (box.size.width * box.size.height > largest.size.width * largest.size.height) largest = box;
  }
  if (largest.size.width <= 0 || largest.size.height <= 0) return {};
  const engine::Transform2D toHolder = background.nodeToParentTransform();
  const engine::Vec2 low = toHolder.apply(largest.origin);
  const engine::Vec2 high = toHolder.apply({largest.origin.x + largest.size.width, largest.origin.y + largest.size.height});
  return {std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y)};
}

}  // namespace

void coverWindow(engine::Node& holder, const engine::Node& background) {
  const engine::Size window = engine::Screen::shared().windowSize();
  float scale = 960.0f / window.width;
  // The holder sits at the window's centre: each half of the window must
  // lie within the nearer edge of the area.
  const engine::Rect area = coveredArea(background);
  const float halfWidth = std::min(-area.origin.x, area.origin.x + area.size.width);
  const float halfHeight = std::min(-area.origin.y, area.origin.y + area.size.height);
  if (halfWidth > 0) scale = std::max(scale, window.width * 0.5f / halfWidth);
  if (halfHeight > 0) scale = std::max(scale, window.height * 0.5f / halfHeight);
  holder.setScale(scale);
  holder.setPosition(window.width * 0.5f, window.height * 0.5f);
}

}  // namespace stage_background
