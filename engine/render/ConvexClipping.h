#pragma once
// Clipping of triangles against convex polygons, on the CPU. The SDL
// renderer has no stencil buffer, so a clip node cuts the geometry of its
// children instead: a triangle inside a stencil polygon keeps the part
// inside, an inverted one keeps the part outside (split into convex pieces,
// one per stencil edge that it crosses). Colour and texture coordinates of
// new corners are interpolated across the original triangle.

#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

struct ClipVertex {
  Vec2 position;
  float r, g, b, a;
  Vec2 uv;
};

using ClipPolygon = std::vector<ClipVertex>;

// `stencil` is convex, in either winding. Appends the convex pieces of
// `piece` that lie inside (or, inverted, outside) the stencil to `out`.
void clipConvexPiece(const ClipPolygon& piece, const std::vector<Vec2>& stencil, bool inverted,
                     std::vector<ClipPolygon>& out);

}  // namespace engine
