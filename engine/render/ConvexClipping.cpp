#include "engine/render/ConvexClipping.h"

#include <cmath>

namespace engine {
namespace {

// Positions in double: a shape far larger than the screen is cut down to it,
// and in float the new corners would land whole units off.
ClipVertex lerp(const ClipVertex& a, const ClipVertex& b, double t) {
  auto mix = [t](float from, float to) { return static_cast<float>(from + (static_cast<double>(to) - from) * t); };
  const auto ft = static_cast<float>(t);
  return {{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
          a.r + (b.r - a.r) * ft,
          a.g + (b.g - a.g) * ft,
          a.b + (b.b - a.b) * ft,
          a.a + (b.a - a.a) * ft,
          a.uv + (b.uv - a.uv) * ft};
}

// Signed distance-like value of p against the edge a→b, positive inside
// a stencil of the given winding.
double sideOf(Vec2 a, Vec2 b, Vec2 p, float winding) {
  const double ex = static_cast<double>(b.x) - a.x, ey = static_cast<double>(b.y) - a.y;
  const double px = static_cast<double>(p.x) - a.x, py = static_cast<double>(p.y) - a.y;
  return winding * (ex * py - ey * px);
}

// Sutherland–Hodgman against one half-plane; keeps points with side ≥ 0.
ClipPolygon clipHalfPlane(const ClipPolygon& polygon, Vec2 a, Vec2 b, float winding) {
  ClipPolygon out;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const ClipVertex& current = polygon[i];
    const ClipVertex& next = polygon[(i + 1) % n];
    const double sideCurrent = sideOf(a, b, current.position, winding);
    const double sideNext = sideOf(a, b, next.position, winding);
    if (sideCurrent >= 0) out.push_back(current);
    if ((sideCurrent >= 0) != (sideNext >= 0)) out.push_back(lerp(current, next, sideCurrent / (sideCurrent - sideNext)));
  }
  return out;
}

float windingOf(const std::vector<Vec2>& polygon) {
  float twiceArea = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) twiceArea += polygon[i].cross(polygon[(i + 1) % polygon.size()]);
  return twiceArea >= 0 ? 1.0f : -1.0f;
}

bool hasArea(const ClipPolygon& polygon) {
  if (polygon.size() < 3) return false;
  float twiceArea = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i)
    twiceArea += polygon[i].position.cross(polygon[(i + 1) % polygon.size()].position);
  return twiceArea > 1e-6f || twiceArea < -1e-6f;
}

// A corner of one piece that lies inside an edge of another is added to
// that edge, so that neighbouring pieces meet corner to corner: rasterizers
// are watertight only along edges whose end points agree.
void removeTJunctions(std::vector<ClipPolygon>& pieces) {
  constexpr float kTolerance = 1e-3f;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    ClipPolygon& piece = pieces[p];
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const ClipVertex a = piece[i];
      const ClipVertex b = piece[(i + 1) % piece.size()];
      const Vec2 edge = b.position - a.position;
      const float lengthSquared = edge.dot(edge);
      if (lengthSquared <= 0) continue;
      float bestT = 1;
      for (std::size_t q = 0; q < pieces.size(); ++q) {
        if (q == p) continue;
        for (const ClipVertex& corner : pieces[q]) {
          const Vec2 offset = corner.position - a.position;
          const float t = offset.dot(edge) / lengthSquared;
          if (t <= kTolerance || t >= 1 - kTolerance || t >= bestT) continue;
          const float distance = std::fabs(edge.cross(offset)) / std::sqrt(lengthSquared);
          if (distance < kTolerance) bestT = t;
        }
      }
      // Split at the nearest such corner; the loop then looks at the rest.
      if (bestT < 1) piece.insert(piece.begin() + static_cast<long>(i) + 1, lerp(a, b, bestT));
    }
  }
}

}  // namespace

void clipConvexPiece(const ClipPolygon& piece, const std::vector<Vec2>& stencil, bool inverted,
                     std::vector<ClipPolygon>& out) {
  if (stencil.size() < 3) {
    // An empty stencil hides everything, and an inverted one nothing.
    if (inverted) out.push_back(piece);
    return;
  }
  const float winding = windingOf(stencil);
  const std::size_t n = stencil.size();
  if (!inverted) {
    ClipPolygon inside = piece;
    for (std::size_t i = 0; i < n && inside.size() >= 3; ++i)
      inside = clipHalfPlane(inside, stencil[i], stencil[(i + 1) % n], winding);
    if (hasArea(inside)) out.push_back(std::move(inside));
    return;
  }
  // Outside = for each edge i, the part beyond edge i that is inside all
  // the edges before it: disjoint convex pieces.
  std::vector<ClipPolygon> pieces;
  ClipPolygon remaining = piece;
  for (std::size_t i = 0; i < n && remaining.size() >= 3; ++i) {
    const Vec2 a = stencil[i], b = stencil[(i + 1) % n];
    ClipPolygon beyond = clipHalfPlane(remaining, a, b, -winding);
    if (hasArea(beyond)) pieces.push_back(std::move(beyond));
    remaining = clipHalfPlane(remaining, a, b, winding);
  }
  removeTJunctions(pieces);
  for (auto& outside : pieces) out.push_back(std::move(outside));
}

}  // namespace engine
