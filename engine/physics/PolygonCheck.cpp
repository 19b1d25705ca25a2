/*
 * Checks an outline and returns it cleaned, counter-clockwise and with its area, or an error. The
 * steps build on each other: finite points, repeats merged, size, winding, and convexity last,
 * since that test assumes a counter-clockwise outline without zero-length edges.
 */
#include "engine/physics/PolygonCheck.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

PolygonCheck refused(PhysicsError error) {
  PolygonCheck check;
  check.error = error;
  return check;
}

bool isFinite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::vector<Vec2> withoutRepeats(std::span<const Vec2> vertices) {
  std::vector<Vec2> distinct;
  distinct.reserve(vertices.size());
  // Each point is compared with the last one kept, so a run of tiny steps isn't merged away as a
  // whole.
  for (Vec2 p : vertices)
    if (distinct.empty() || p.distance(distinct.back()) > kVertexMergeDistance) distinct.push_back(p);
  // The outline is closed, so an end point that repeats the first is dropped too.
  while (distinct.size() > 1 && distinct.front().distance(distinct.back()) <= kVertexMergeDistance)
    distinct.pop_back();
  return distinct;
}

double signedArea(const std::vector<Vec2>& polygon) {
  double twice = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec2 a = polygon[i];
    const Vec2 b = polygon[(i + 1) % polygon.size()];
    twice += double(a.x) * b.y - double(b.x) * a.y;
  }
  return twice / 2;
}

// Every turn is to the left (or straight on) and the turns add up to one
// full circle; the second test refuses stars, whose turns all agree too.
bool isConvexCounterClockwise(const std::vector<Vec2>& polygon) {
  constexpr double kStraightTolerance = 1e-6;
  double turning = 0;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = polygon[i], b = polygon[(i + 1) % n], c = polygon[(i + 2) % n];
    const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
    const double fx = double(c.x) - b.x, fy = double(c.y) - b.y;
    const double cross = ex * fy - ey * fx;
    const double dot = ex * fx + ey * fy;
    // Dividing the cross product by both lengths gives the sine of the turn, so scaling the
    // tolerance makes it independent of edge length.
    const double scale = std::hypot(ex, ey) * std::hypot(fx, fy);
    if (cross < -kStraightTolerance * scale) return false;
    turning += std::atan2(cross, dot);
  }
  return std::abs(turning - 2 * M_PI) < 1e-3;
}

}  // namespace

PolygonCheck checkPolygon(std::span<const Vec2> vertices) {
  if (!std::all_of(vertices.begin(), vertices.end(), isFinite)) return refused(PhysicsError::NotFinite);
  std::vector<Vec2> polygon = withoutRepeats(vertices);
  if (polygon.size() < 3) return refused(PhysicsError::TooFewVertices);
  const double area = signedArea(polygon);
  if (!std::isfinite(area)) return refused(PhysicsError::NotFinite);
  if (std::abs(area) <= kMinimumPolygonArea) return refused(PhysicsError::TooSmall);
  // The outline (0,0), (0,10), (10,10), (10,0) has area -100 and is reversed; the magnitude stays
  // valid, hence the abs below.
  if (area < 0) std::reverse(polygon.begin(), polygon.end());
  if (!isConvexCounterClockwise(polygon)) return refused(PhysicsError::NotConvex);
  PolygonCheck check;
  check.counterClockwise = std::move(polygon);
  check.area = static_cast<float>(std::abs(area));
  return check;
}

}  // namespace engine
