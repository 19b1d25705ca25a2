#pragma once
// How much of a piece shows: its picture clipped to its stencil with the
// renderer's own convex clipping, as an area in world units.

#include <vector>

#include "engine/render/ClipNode.h"
#include "engine/render/ConvexClipping.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/Sprite.h"
#include "game/SliceGeometry.h"

namespace game_test {

inline float clippedArea(const engine::ClipPolygon& picture, const std::vector<std::vector<engine::Vec2>>& stencils) {
  std::vector<engine::ClipPolygon> shown;
  for (const auto& stencil : stencils) engine::clipConvexPiece(picture, stencil, false, shown);
  float area = 0;
  for (const auto& piece : shown) {
    std::vector<engine::Vec2> outline;
    for (const auto& corner : piece) outline.push_back(corner.position);
    area += slicing::polygonArea(outline);
  }
  return area;
}

inline engine::ClipPolygon asClipPolygon(const std::vector<engine::Vec2>& outline) {
  engine::ClipPolygon polygon;
  for (engine::Vec2 p : outline) polygon.push_back({p, 1, 1, 1, 1, {}});
  return polygon;
}

// The area of a picture far larger than the piece that its stencil lets through.
inline float shownArea(const std::vector<engine::Vec2>& stencil) {
  constexpr float kFar = 5000;
  return clippedArea(asClipPolygon({{-kFar, -kFar}, {kFar, -kFar}, {kFar, kFar}, {-kFar, kFar}}), {stencil});
}

// What a cut piece's node shows: each picture child through the stencil.
inline float shownArea(const engine::ClipNode& piece) {
  const engine::Transform2D world = piece.nodeToWorldTransform();
  std::vector<std::vector<engine::Vec2>> stencils;
  if (const auto* shape = dynamic_cast<const engine::ShapeNode*>(piece.getStencil()))
    shape->appendOutlines(world * shape->nodeToParentTransform(), stencils);
  float area = 0;
  for (const auto& child : piece.getChildren()) {
    const auto* picture = dynamic_cast<const engine::Sprite*>(child.get());
    if (!picture) continue;
    std::vector<engine::Vec2> outline;
    picture->appendOutline(world * picture->nodeToParentTransform(), outline);
    area += clippedArea(asClipPolygon(outline), stencils);
  }
  return area;
}

inline float perimeter(const std::vector<engine::Vec2>& outline) {
  float length = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) length += outline[i].distance(outline[(i + 1) % outline.size()]);
  return length;
}

// The stencil lies 2 units inside the outline, which costs at most 2 units
// times the perimeter; beyond that a piece may lose 3 % of its area.
inline float leastShownArea(const std::vector<engine::Vec2>& outline) {
  const float area = slicing::polygonArea(outline);
  return area - 2 * perimeter(outline) - 0.03f * area;
}

}  // namespace game_test
