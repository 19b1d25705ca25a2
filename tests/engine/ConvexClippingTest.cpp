/*
 * Checks clipConvexPiece, which cuts a convex polygon by a stencil and keeps the part inside it
 * or, when inverted, the part outside, as a list of convex pieces. The tests feed it a 100 × 100
 * square and judge the pieces by total area, by texture coordinates at new corners, and by how
 * neighbouring pieces meet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/ConvexClipping.h"

namespace engine {
namespace {

// Texture coordinates are the position divided by 100, so the right value at any point of the
// square can be worked out from where it lies.
ClipPolygon square(float x0, float y0, float x1, float y1) {
  auto corner = [](float x, float y) { return ClipVertex{{x, y}, 1, 1, 1, 1, {x / 100, y / 100}}; };
  return {corner(x0, y0), corner(x1, y0), corner(x1, y1), corner(x0, y1)};
}

// Shoelace formula: half the sum of the cross products of neighbouring corners, with the modulo
// closing the ring. The square from 0 to 100 sums to 20000, giving 10000. The absolute value makes
// the winding irrelevant.
float area(const ClipPolygon& polygon) {
  float twice = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i)
    twice += polygon[i].position.cross(polygon[(i + 1) % polygon.size()].position);
  return std::fabs(twice) / 2;
}

// Overlapping pieces are counted twice, so an overlap shows up as too large a sum.
float totalArea(const std::vector<ClipPolygon>& pieces) {
  float sum = 0;
  for (const auto& piece : pieces) sum += area(piece);
  return sum;
}

TEST(ConvexClippingTest, AreasInsideAndOutsideTable) {
  const std::vector<Vec2> diamond = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};      // area 5000
  const std::vector<Vec2> hole = {{25, 25}, {75, 25}, {75, 75}, {25, 75}};         // area 2500
  const std::vector<Vec2> holeClockwise = {{25, 25}, {25, 75}, {75, 75}, {75, 25}};
  const std::vector<Vec2> farAway = {{500, 500}, {600, 500}, {600, 600}};
  // Two points enclose nothing, so this counts as an empty stencil: nothing is inside it and the
  // whole square is outside.
  const std::vector<Vec2> degenerate = {{0, 0}, {10, 10}};
  struct Case {
    std::string name;
    std::vector<Vec2> stencil;
    bool inverted;
    // For one stencil the inside and outside areas add up to the square's 10000, as 2500 and 7500
    // do for the hole.
    float area;
  };
  const Case cases[] = {
      {"inside a diamond", diamond, false, 5000},
      {"outside a diamond", diamond, true, 5000},
      {"inside a hole", hole, false, 2500},
      {"outside a hole", hole, true, 7500},
      {"either winding", holeClockwise, true, 7500},
      {"stencil elsewhere", farAway, false, 0},
      {"stencil elsewhere, inverted", farAway, true, 10000},
      {"no stencil hides all", degenerate, false, 0},
      {"no stencil, inverted, hides nothing", degenerate, true, 10000},
  };
  for (const Case& c : cases) {
    std::vector<ClipPolygon> pieces;
    clipConvexPiece(square(0, 0, 100, 100), c.stencil, c.inverted, pieces);
    EXPECT_NEAR(totalArea(pieces), c.area, 0.5f) << c.name;
  }
}

TEST(ConvexClippingTest, NewCornersTakeInterpolatedTextureCoordinates) {
  std::vector<ClipPolygon> pieces;
  // The stencil reaches past the square on three sides, so only its edge at x = 50 cuts. The new
  // corners are (50, 0) and (50, 100), where u must be 0.5.
  clipConvexPiece(square(0, 0, 100, 100), {{50, -10}, {110, -10}, {110, 110}, {50, 110}}, false, pieces);
  ASSERT_EQ(pieces.size(), 1u);
  for (const ClipVertex& corner : pieces[0]) {
    EXPECT_NEAR(corner.uv.x, corner.position.x / 100, 1e-5);
    EXPECT_NEAR(corner.uv.y, corner.position.y / 100, 1e-5);
  }
}

// Neighbouring pieces of an inverted clip meet corner to corner: every
// corner that lies on another piece's edge is a corner of that piece too.
TEST(ConvexClippingTest, OutsidePiecesHaveNoTJunctions) {
  std::vector<ClipPolygon> pieces;
  clipConvexPiece(square(0, 0, 100, 100), {{25, 25}, {75, 25}, {75, 75}, {25, 75}}, true, pieces);
  ASSERT_GE(pieces.size(), 4u);
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    for (std::size_t q = 0; q < pieces.size(); ++q) {
      if (p == q) continue;
      for (const ClipVertex& corner : pieces[q]) {
        for (std::size_t i = 0; i < pieces[p].size(); ++i) {
          const Vec2 a = pieces[p][i].position, b = pieces[p][(i + 1) % pieces[p].size()].position;
          const Vec2 edge = b - a, offset = corner.position - a;
          // How far along the edge the corner's projection falls: 0 at a, 1 at b.
          const float t = offset.dot(edge) / edge.dot(edge);
          // Both ends are left out, so shared corners pass. The cross product over the length is
          // the distance from the edge's line. On an edge from (0, 25) to (100, 25), a corner at
          // (25, 25) has t = 0.25 and distance 0, and would be reported.
          const bool inside = t > 1e-3f && t < 1 - 1e-3f && std::fabs(edge.cross(offset)) / edge.length() < 1e-3f;
          EXPECT_FALSE(inside) << "corner (" << corner.position.x << "," << corner.position.y
                               << ") lies inside an edge of piece " << p;
        }
      }
    }
  }
}

}  // namespace
}  // namespace engine
