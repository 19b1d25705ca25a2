// How a block is cut
//
// Every block that can be cut is a convex polygon, and a stroke is a straight
// segment. The stage casts the segment through the world twice, from its
// start and from its end; each cast reports the point where the segment
// enters a shape, and only a shape that the segment neither starts nor ends
// inside is entered by both casts. So a block hit by both casts is crossed
// completely: the forward hit is where the stroke enters its outline, the
// backward hit where it leaves. A line meets the boundary of a convex
// polygon in at most two points, so these two points and the corners on
// either side of the line are the whole of both pieces: the corners left of
// enter→exit (det > 0) with enter and exit form one convex piece, the others
// with enter and exit the other. No polygon clipping is needed, and both
// pieces are convex again, so they can be cut again later.
//
// The points of a side arrive in no useful order, but they are in convex
// position, so arrangeClockwise can order them: sorted by x, the upper chain
// walked left to right and the lower one back is clockwise with y upwards,
// the winding that the maps use. Each chain is built by its own turns, never
// by the side of the line from the leftmost to the rightmost point: a corner
// near that line lands on either side of it by rounding, and a corner in the
// wrong chain folds the outline back on itself. A corner that barely turns is
// dropped; moving the piece to its centre rounds every coordinate again,
// which could turn such a corner the wrong way, and the world refuses an
// outline that turns the wrong way anywhere.
//
// Degenerate cases. A stroke through a corner enters exactly at the corner:
// that corner then turns up twice in one side (once as enter or exit, once
// as a corner within rounding of the line), so points closer than
// kSamePointDistance to an earlier one are merged. A stroke that grazes an
// edge or clips a corner by a hair leaves a sliver: a piece of near-zero
// area, or one thinner than the 2-unit inset of the clipped picture, whose
// shrunk outline turns inside out. A sliver is never handed to the physics
// engine (its mass and moment would be near zero, and the engine aborts on
// such shapes); makePiece refuses it and the block then stays whole. Nearly
// parallel strokes need no special care: the casts report true crossing
// points, and the side test only asks on which side of the line each corner
// lies, which rounding can only get wrong for corners on the line itself,
// which are merged as above.
//
// The push: each piece gets an impulse of cutEffect × its mass,
// perpendicular to the stroke and away from it, so the two pieces part. The
// line through the stroke's midpoint is written y = k·x + c, and the piece's
// side is the side of its last corner. A vertical stroke has no slope; it is
// given k = 1, and k = 1 pushes horizontally only, so the 45-degree test
// decides the direction there. That is how the game has always felt, and is
// kept.

#include "game/SliceGeometry.h"

#include <algorithm>
#include <cmath>

#include "stage/Tiled2stage.h"

namespace slicing {

float det(float x1, float y1, float x2, float y2, float x3, float y3) {
  return x1 * y2 + x2 * y3 + x3 * y1 - y1 * x2 - y2 * x3 - y3 * x1;
}

namespace {
// How far the corner lies right of the line from → to (negative: left of
// it), in double precision.
double offsetRightOf(Vec2 from, Vec2 corner, Vec2 to) {
  const double ax = double(corner.x) - from.x, ay = double(corner.y) - from.y;
  const double bx = double(to.x) - from.x, by = double(to.y) - from.y;
  const double length = std::hypot(bx, by);
  return length > 0 ? (ax * by - ay * bx) / length : 0;
}
}  // namespace

std::vector<Vec2> arrangeClockwise(std::vector<Vec2> points) {
  const std::size_t n = points.size();
  if (n < 3) return points;
  std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // The upper chain from the leftmost point, then the lower one back.
  std::vector<Vec2> out;
  out.reserve(n + 1);
  const auto chain = [&](auto first, auto last, std::size_t floor) {
    for (auto p = first; p != last; ++p) {
      while (out.size() >= floor + 2 && offsetRightOf(out[out.size() - 2], out.back(), *p) >= 0) out.pop_back();
      out.push_back(*p);
    }
  };
  chain(points.begin(), points.end(), 0);
  chain(std::next(points.rbegin()), points.rend(), out.size() - 1);
  out.pop_back();  // the leftmost point again
  // Only between its final neighbours can a corner be found to barely turn.
  for (std::size_t k = 0; out.size() > 3 && k < out.size();) {
    const Vec2 previous = out[(k + out.size() - 1) % out.size()];
    const Vec2 next = out[(k + 1) % out.size()];
    if (offsetRightOf(previous, out[k], next) > -kStraightCornerOffset) {
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(k));
      k = 0;
    } else {
      ++k;
    }
  }
  return out;
}

Vec2 getCenterOfGravity(std::span<const Vec2> points) {
  if (points.empty()) return {};
  Vec2 sum;
  for (Vec2 p : points) sum += p;
  return sum / static_cast<float>(points.size());
}

// The shrunk outline is the intersection of the half-planes that lie 2 units
// inside each edge, so it is convex whenever the outline is. Moving each
// corner 2 units along its two edges instead carries the ends of an edge
// shorter than 4 units past each other (a stroke near a corner leaves such
// an edge), and a stencil that crosses itself lets nothing through.
std::vector<Vec2> calculateSmallPolygonVertices(std::span<const Vec2> vertices) {
  constexpr double kInset = 2;
  const std::size_t n = vertices.size();
  if (n < 3) return std::vector<Vec2>(n);
  double twiceArea = 0;
  for (std::size_t i = 0; i < n; ++i)
    twiceArea += double(vertices[i].x) * vertices[(i + 1) % n].y - double(vertices[(i + 1) % n].x) * vertices[i].y;
  const double winding = twiceArea < 0 ? -1 : 1;
  std::vector<Vec2> shrunk(vertices.begin(), vertices.end());
  for (std::size_t i = 0; i < n && !shrunk.empty(); ++i) {
    const Vec2 a = vertices[i];
    const double ex = double(vertices[(i + 1) % n].x) - a.x, ey = double(vertices[(i + 1) % n].y) - a.y;
    const double length = std::hypot(ex, ey);
    if (length <= 0) continue;
    // How far inside the inset edge a point lies.
    const auto depth = [&](Vec2 p) { return winding * (ex * (p.y - a.y) - ey * (p.x - a.x)) / length - kInset; };
    std::vector<Vec2> kept;
    for (std::size_t j = 0; j < shrunk.size(); ++j) {
      const Vec2 p = shrunk[j], q = shrunk[(j + 1) % shrunk.size()];
      const double dp = depth(p), dq = depth(q);
      if (dp >= 0) kept.push_back(p);
      if ((dp >= 0) != (dq >= 0)) {
        const double t = dp / (dp - dq);
        kept.push_back({static_cast<float>(p.x + (double(q.x) - p.x) * t), static_cast<float>(p.y + (double(q.y) - p.y) * t)});
      }
    }
    shrunk = std::move(kept);
  }
  // Start at the first corner's own inset corner, as the outline starts.
  if (!shrunk.empty()) {
    const auto nearest = std::min_element(shrunk.begin(), shrunk.end(), [&](Vec2 p, Vec2 q) {
      return p.distance(vertices[0]) < q.distance(vertices[0]);
    });
    std::rotate(shrunk.begin(), nearest, shrunk.end());
  }
  return shrunk;
}

CutSides splitCorners(std::span<const Vec2> corners, Vec2 enter, Vec2 exit) {
  // A chord this short leaves one side thinner than a piece may be, and the
  // line through two points this close has a direction made of rounding.
  if (!(enter.distance(exit) >= kMinimumPieceWidth)) return {};
  CutSides sides{{enter, exit}, {enter, exit}};
  for (Vec2 p : corners) {
    if (det(enter.x, enter.y, exit.x, exit.y, p.x, p.y) > 0)
      sides.first.push_back(p);
    else
      sides.second.push_back(p);
  }
  return sides;
}

float polygonArea(std::span<const Vec2> outline) {
  double twice = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i];
    const Vec2 b = outline[(i + 1) % outline.size()];
    twice += double(a.x) * b.y - double(b.x) * a.y;
  }
  return static_cast<float>(std::abs(twice) * 0.5);
}

float minimumWidth(std::span<const Vec2> outline) {
  const std::size_t n = outline.size();
  if (n < 3) return 0;
  float best = INFINITY;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = outline[i];
    const Vec2 edge = outline[(i + 1) % n] - a;
    const float length = edge.length();
    if (length <= 0) continue;
    float farthest = 0;
    for (Vec2 p : outline) farthest = std::max(farthest, std::abs(edge.cross(p - a)) / length);
    best = std::min(best, farthest);
  }
  return std::isfinite(best) ? best : 0;
}

std::optional<Piece> makePiece(std::span<const Vec2> side) {
  std::vector<Vec2> distinct;
  for (Vec2 p : side) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    const bool seen = std::any_of(distinct.begin(), distinct.end(),
                                  [p](Vec2 q) { return p.distance(q) < kSamePointDistance; });
    if (!seen) distinct.push_back(p);
  }
  if (distinct.size() < 3) return std::nullopt;
  Piece piece;
  piece.sidePoint = side.back();
  std::vector<Vec2> corners = arrangeClockwise(std::move(distinct));
  if (minimumWidth(corners) < kMinimumPieceWidth) return std::nullopt;
  piece.center = getCenterOfGravity(corners);
  for (Vec2& corner : corners) corner -= piece.center;
  piece.corners = std::move(corners);
  return piece;
}

Vec2 effectOfSlicing(Vec2 enter, Vec2 exit, Vec2 sidePoint, float strength) {
  const float dx = exit.x - enter.x;
  const float dy = exit.y - enter.y;
  const float k = enter.x == exit.x ? 1.0f : dy / dx;
  if (std::isnan(k)) return {};
  const float c = ((enter.y + exit.y) - k * (enter.x + exit.x)) * 0.5f;
  const auto theta = static_cast<float>(std::atan2(std::abs(double(dy)), std::abs(double(dx))) - M_PI / 2);
  const float along = strength * std::cos(theta);
  const float across = strength * std::sin(theta);
  const float lineY = k * sidePoint.x + c;
  if (sidePoint.y == lineY) return {};
  const bool above = sidePoint.y > lineY;
  if (k == 1.0f) return above ? Vec2(along, 0) : Vec2(-along, 0);
  if (k <= 0.0f) return above ? Vec2(along, -across) : Vec2(-along, across);
  return above ? Vec2(-along, -across) : Vec2(along, across);
}

Vec2 textureOffset(Vec2 r, float angle, float stored) {
  if (std::abs(stored - angle) < 1) return r;
  if (std::abs(stored) < 1) return rotateVec2(r, -angle * engine::kPi / 180);
  return rotateVec2(r, -(angle - stored) * engine::kPi / 180);
}

}  // namespace slicing
