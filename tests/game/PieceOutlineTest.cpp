// Every piece that a stroke makes shows its picture: the stencil that the
// picture is clipped to is the piece's outline shrunk 2 units, and it must
// stay a convex outline however close to a corner the stroke passes.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "PieceDrawing.h"
#include "game/SliceGeometry.h"

namespace game_test {
namespace {

using engine::Vec2;

struct Shape {
  const char* name;
  std::vector<Vec2> outline;  // counter-clockwise, as a body gives it
};
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

std::vector<Vec2> octagon(float radius) {
  std::vector<Vec2> points;
  for (int i = 0; i < 8; ++i) {
    const float angle = engine::kPi / 8 + i * engine::kPi / 4;
    points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
  }
  return points;
}

// Where the line through p and q crosses the convex outline, in order along it.
std::optional<std::pair<Vec2, Vec2>> crossing(const std::vector<Vec2>& outline, Vec2 p, Vec2 q) {
  const Vec2 d = q - p;
  float lowest = INFINITY, highest = -INFINITY;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i], e = outline[(i + 1) % outline.size()] - a;
    const float denominator = d.cross(e);
    if (std::abs(denominator) < 1e-9f) continue;
    const float s = (a - p).cross(d) / denominator;  // along the edge
    if (s < 0 || s > 1) continue;
    const float t = (a - p).cross(e) / denominator;  // along the line
    lowest = std::min(lowest, t);
    highest = std::max(highest, t);
  }
  if (!(highest - lowest > 1e-4f)) return std::nullopt;
  return std::pair{p + d * lowest, p + d * highest};
}

class PieceOutline : public ::testing::TestWithParam<Shape> {};

TEST_P(PieceOutline, EveryPieceOfARandomStrokeShowsAsMuchAsItsOutlineLessTheRim) {
  const Shape& shape = GetParam();
  std::mt19937 random(12);
  std::uniform_real_distribution<float> anywhere(-80, 80), angle(0, 2 * engine::kPi), nearby(-3, 3);
  int pieces = 0, hidden = 0;
  std::ostringstream first;
  for (int stroke = 0; stroke < 4000; ++stroke) {
    // Half the strokes are aimed within 3 units of a corner.
    Vec2 through{anywhere(random), anywhere(random)};
    if (stroke % 2) through = shape.outline[stroke / 2 % shape.outline.size()] + Vec2(nearby(random), nearby(random));
    const float a = angle(random);
    const auto cut = crossing(shape.outline, through, through + Vec2(std::cos(a), std::sin(a)));
    if (!cut) continue;
    const slicing::CutSides sides = slicing::splitCorners(shape.outline, cut->first, cut->second);
    const auto one = slicing::makePiece(sides.first), other = slicing::makePiece(sides.second);
    if (!one || !other) continue;
    for (const slicing::Piece* piece : {&*one, &*other}) {
      pieces += 1;
      const float shown = shownArea(slicing::calculateSmallPolygonVertices(piece->corners));
      const float area = slicing::polygonArea(piece->corners);
      if (shown >= leastShownArea(piece->corners) && shown <= area * 1.001f) continue;
      if (hidden++ == 0)
        first << "stroke " << cut->first.x << "," << cut->first.y << " to " << cut->second.x << "," << cut->second.y
              << ": shows " << shown << " of " << area;
    }
  }
  EXPECT_GT(pieces, 2000);
  EXPECT_EQ(hidden, 0) << hidden << " of " << pieces << " pieces of the " << shape.name << " short; first: " << first.str();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PieceOutline,
    ::testing::Values(Shape{"rectangle", {{-60, -40}, {60, -40}, {60, 40}, {-60, 40}}},
                      Shape{"octagon", octagon(60)},
                      Shape{"slope", {{-40, -40}, {40, -40}, {40, 40}}}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

TEST(PieceOutline, TheShrunkOutlineIsTheOutlineInsetByTwoOnEverySide) {
  const std::vector<Vec2> square{{-10, 10}, {10, 10}, {10, -10}, {-10, -10}};
  const std::vector<Vec2> inset = slicing::calculateSmallPolygonVertices(square);
  ASSERT_EQ(inset.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(inset[i].x, square[i].x * 0.8f, 1e-4) << i;
    EXPECT_NEAR(inset[i].y, square[i].y * 0.8f, 1e-4) << i;
  }
  // A corner cut off 1 unit short: moving each corner 2 units along its
  // edges would carry the two ends of that edge past each other. Inset, the
  // short edge falls outside the other edges' inset square.
  const std::vector<Vec2> clipped{{-10, 10}, {9, 10}, {10, 9}, {10, -10}, {-10, -10}};
  EXPECT_NEAR(shownArea(slicing::calculateSmallPolygonVertices(clipped)), 16 * 16, 0.5);
}

}  // namespace
}  // namespace game_test
