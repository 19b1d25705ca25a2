// Cuts a random convex block along a random stroke from one edge to another,
// as the stage does, and checks what would reach the physics world: both
// pieces or neither, each one accepted by the world's polygon check,
// clockwise and at least as wide as a piece may be, and the two together
// covering the block, each as large as the exact half it stands for. A cut
// that leaves two clearly wide halves must happen.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/physics/PolygonCheck.h"
#include "game/SliceGeometry.h"

namespace {

using engine::Vec2;

struct Point {
  double x, y;
};

double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Strictly convex hull, counter-clockwise.
std::vector<Point> hull(std::vector<Point> points) {
  std::sort(points.begin(), points.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (points.size() < 3) return {};
  std::vector<Point> out(2 * points.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && cross(out[k - 2], out[k - 1], points[i]) <= 0) --k;
    out[k++] = points[i];
  }
  for (std::size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(out[k - 2], out[k - 1], points[i]) <= 0) --k;
    out[k++] = points[i];
  }
  out.resize(k - 1);
  return out;
}

double area(const std::vector<Point>& outline) {
  double twice = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Point a = outline[i], b = outline[(i + 1) % outline.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2;
}

double width(const std::vector<Point>& outline) {
  double best = INFINITY;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Point a = outline[i], b = outline[(i + 1) % outline.size()];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length <= 0) continue;
    double farthest = 0;
    for (Point p : outline) farthest = std::max(farthest, std::abs(cross(a, b, p)) / length);
    best = std::min(best, farthest);
  }
  return outline.size() < 3 || !std::isfinite(best) ? 0 : best;
}

// The part of the outline on the left of the line a→b (or on its right).
std::vector<Point> clip(const std::vector<Point>& outline, Point a, Point b, bool left) {
  std::vector<Point> out;
  const auto side = [&](Point p) { return left ? cross(a, b, p) : -cross(a, b, p); };
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Point p = outline[i], q = outline[(i + 1) % outline.size()];
    const double sp = side(p), sq = side(q);
    if (sp >= 0) out.push_back(p);
    if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0)) {
      const double t = sp / (sp - sq);
      out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
    }
  }
  return out;
}

// The case being cut, printed with a failure so that it can become a fixture.
std::vector<Vec2> currentBlock;
Vec2 currentEnter, currentExit;

void fail(const char* what, double a, double b) {
  std::fprintf(stderr, "slicing: %s (%.9g, %.9g)\nblock:", what, a, b);
  for (Vec2 c : currentBlock) std::fprintf(stderr, " {%.9gf, %.9gf}", c.x, c.y);
  std::fprintf(stderr, "\nstroke: {%.9gf, %.9gf} -> {%.9gf, %.9gf}\n", currentEnter.x, currentEnter.y, currentExit.x,
               currentExit.y);
  std::abort();
}

std::vector<Point> exact(const std::vector<Vec2>& corners) {
  std::vector<Point> points;
  for (Vec2 c : corners) points.push_back({c.x, c.y});
  return points;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int count = input.ConsumeIntegralInRange(3, 12);
  std::vector<Point> points;
  for (int i = 0; i < count; ++i) {
    const float x = input.ConsumeFloatingPointInRange(0.0f, 1000.0f);
    const float y = input.ConsumeFloatingPointInRange(0.0f, 1000.0f);
    points.push_back({x, y});
  }
  const std::vector<Point> outline = hull(points);
  if (outline.size() < 3) return 0;
  // The block, in the clockwise order that bodies report.
  std::vector<Vec2> block;
  for (auto p = outline.rbegin(); p != outline.rend(); ++p) block.emplace_back(float(p->x), float(p->y));
  if (!engine::checkPolygon(block).ok() || slicing::minimumWidth(block) < 1) return 0;
  const std::vector<Point> blockExact = exact(block);

  // A stroke enters on one edge and leaves on another (or the same).
  const std::size_t n = block.size();
  const auto onEdge = [&](std::size_t edge, float t) {
    const Vec2 a = block[edge % n], b = block[(edge + 1) % n];
    return a + (b - a) * t;
  };
  const Vec2 enter = onEdge(input.ConsumeIntegralInRange<std::size_t>(0, n - 1), input.ConsumeProbability<float>());
  const Vec2 exit = onEdge(input.ConsumeIntegralInRange<std::size_t>(0, n - 1), input.ConsumeProbability<float>());

  currentBlock = block;
  currentEnter = enter;
  currentExit = exit;
  const slicing::CutSides sides = slicing::splitCorners(block, enter, exit);
  const auto first = slicing::makePiece(sides.first);
  const auto second = slicing::makePiece(sides.second);

  const Point a{enter.x, enter.y}, b{exit.x, exit.y};
  const bool lineDefined = std::hypot(b.x - a.x, b.y - a.y) > 0;
  const std::vector<Point> left = lineDefined ? clip(blockExact, a, b, true) : std::vector<Point>{};
  const std::vector<Point> right = lineDefined ? clip(blockExact, a, b, false) : std::vector<Point>{};
  const double thinner = std::min(width(left), width(right));

  if (!first || !second) {
    // Merging points half a unit apart may thin a piece by that much, and a
    // short chord's line is only as good as its rounding.
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    if (thinner > slicing::kMinimumPieceWidth + 1 && chord > slicing::kMinimumPieceWidth + 1)
      fail("two wide halves but no cut", width(left), width(right));
    return 0;
  }
  const double whole = area(blockExact);
  // Points closer than kSamePointDistance are merged; each merge may shave a
  // triangle that is that wide at most and as long as the block.
  double diameter = 0;
  for (Point p : blockExact)
    for (Point q : blockExact) diameter = std::max(diameter, std::hypot(p.x - q.x, p.y - q.y));
  const double tolerance = 1e-3 * whole + slicing::kSamePointDistance * diameter;
  const double pieces[2] = {area(exact(first->corners)), area(exact(second->corners))};
  for (const auto* piece : {&*first, &*second}) {
    const engine::PolygonCheck check = engine::checkPolygon(piece->corners);
    if (!check.ok()) fail("the physics world refuses a piece", int(check.error), double(piece->corners.size()));
    double twice = 0;
    for (std::size_t i = 0; i < piece->corners.size(); ++i) {
      const Vec2 p = piece->corners[i], q = piece->corners[(i + 1) % piece->corners.size()];
      twice += double(p.x) * q.y - double(q.x) * p.y;
    }
    if (twice >= 0) fail("a piece is not clockwise", twice, 0);
    if (slicing::minimumWidth(piece->corners) < slicing::kMinimumPieceWidth)
      fail("a piece is too thin", slicing::minimumWidth(piece->corners), 0);
  }
  if (std::abs(pieces[0] + pieces[1] - whole) > tolerance) fail("the pieces do not cover the block", pieces[0] + pieces[1], whole);
  // Each piece is one of the exact halves (which one depends on the side
  // that splitCorners calls first).
  const double halves[2] = {area(left), area(right)};
  const bool inOrder = std::abs(pieces[0] - halves[0]) <= tolerance && std::abs(pieces[1] - halves[1]) <= tolerance;
  const bool swapped = std::abs(pieces[0] - halves[1]) <= tolerance && std::abs(pieces[1] - halves[0]) <= tolerance;
  if (!inOrder && !swapped) fail("the pieces are not the halves of the cut", pieces[0], halves[0]);
  return 0;
}
