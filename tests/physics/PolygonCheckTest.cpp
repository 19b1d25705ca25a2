/*
 * Checks which outlines checkPolygon() accepts as convex polygons and how it normalises them. Each
 * refused outline is tested twice, once on the function itself and once through
 * PhysicsWorld::createPolygon(), which must give the same error and create no body. Accepted
 * outlines come back counter-clockwise, with repeated vertices merged and the area filled in.
 */
#include "engine/physics/PolygonCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

using engine::PhysicsError;
using engine::Vec2;

namespace {

struct RefusedCase {
  const char* name;
  std::vector<Vec2> vertices;
  PhysicsError expected;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

class RefusedPolygon : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPolygon, IsRefusedWithItsReason) {
  const auto& c = GetParam();
  const engine::PolygonCheck check = engine::checkPolygon(c.vertices);
  EXPECT_EQ(check.error, c.expected);
  // A refused outline leaves no vertices behind that a caller could use by mistake.
  EXPECT_TRUE(check.counterClockwise.empty());
}

// The same outlines reach a real world: it answers with the error and
// creates nothing, instead of letting Chipmunk abort the test process.
TEST_P(RefusedPolygon, NeverReachesChipmunk) {
  const auto& c = GetParam();
  engine::PhysicsWorld world;
  const engine::BodyResult result = world.createPolygon(c.vertices);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error, c.expected);
  EXPECT_EQ(result.body, nullptr);
  EXPECT_TRUE(world.bodies().empty());
  // The world must still be able to step after a refusal.
  world.step();
}

// Repeated corners are merged before counting, so a triangle with a doubled corner has two
// vertices and is TooFewVertices. Sliver has three, but an area of 0.005. BowTie is lopsided so
// that its area, 50, does not cancel to zero and it gets as far as NotConvex. Pentagram turns the
// same way at every corner yet winds round twice, so comparing turn directions alone would let it
// through. FoldedBackEdge reverses along its top edge at (0, 10).
INSTANTIATE_TEST_SUITE_P(
    Degenerate, RefusedPolygon,
    testing::Values(
        RefusedCase{"Empty", {}, PhysicsError::TooFewVertices},
        RefusedCase{"TwoPoints", {{0, 0}, {10, 0}}, PhysicsError::TooFewVertices},
        RefusedCase{"TriangleWithRepeatedCorner", {{0, 0}, {10, 0}, {10, 0}}, PhysicsError::TooFewVertices},
        RefusedCase{"AllTheSamePoint", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, PhysicsError::TooFewVertices},
        RefusedCase{"NaNCoordinate", {{0, 0}, {10, 0}, {kNaN, 10}}, PhysicsError::NotFinite},
        RefusedCase{"InfiniteCoordinate", {{0, 0}, {kInfinity, 0}, {0, 10}}, PhysicsError::NotFinite},
        RefusedCase{"Collinear", {{0, 0}, {5, 5}, {10, 10}}, PhysicsError::TooSmall},
        RefusedCase{"Sliver", {{0, 0}, {100, 0}, {50, 0.0001f}}, PhysicsError::TooSmall},
        RefusedCase{"ConcaveArrow", {{0, 0}, {10, 5}, {0, 10}, {3, 5}}, PhysicsError::NotConvex},
        RefusedCase{"BowTie", {{0, 0}, {10, 10}, {10, 0}, {0, 20}}, PhysicsError::NotConvex},
        RefusedCase{"Pentagram", {{0, 10}, {5.88f, -8.09f}, {-9.51f, 3.09f}, {9.51f, 3.09f}, {-5.88f, -8.09f}},
                    PhysicsError::NotConvex},
        RefusedCase{"FoldedBackEdge", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 10}}, PhysicsError::NotConvex}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PolygonCheck, KeepsACounterClockwiseOutlineAsItIs) {
  const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const auto check = engine::checkPolygon(square);
  ASSERT_TRUE(check.ok());
  // The starting vertex must be kept too, as the comparison is element by element.
  EXPECT_EQ(check.counterClockwise, square);
  EXPECT_FLOAT_EQ(check.area, 100);
}

TEST(PolygonCheck, ReversesAClockwiseOutline) {
  const std::vector<Vec2> clockwise{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  const auto check = engine::checkPolygon(clockwise);
  ASSERT_TRUE(check.ok());
  // A plain reversal: the input's last vertex becomes the first.
  const std::vector<Vec2> expected{{10, 0}, {10, 10}, {0, 10}, {0, 0}};
  EXPECT_EQ(check.counterClockwise, expected);
}

TEST(PolygonCheck, MergesRepeatedAndClosingVertices) {
  const std::vector<Vec2> repeated{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const auto check = engine::checkPolygon(repeated);
  ASSERT_TRUE(check.ok());
  // Six points go in; the doubled (10, 0) and the closing (0, 0) are dropped, which leaves four.
  EXPECT_EQ(check.counterClockwise.size(), 4u);
}

// There is no turn at (5, 0), but the outline carries on in the same direction, unlike
// FoldedBackEdge, which doubles back.
TEST(PolygonCheck, AcceptsAStraightCornerOnAnEdge) {
  // Cut pieces carry the entry point on what was one edge of the block.
  const std::vector<Vec2> withPointOnEdge{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(engine::checkPolygon(withPointOnEdge).ok());
}

// The area is 0.125, small but well above the 0.005 of the refused Sliver.
TEST(PolygonCheck, AcceptsASmallButRealTriangle) {
  EXPECT_TRUE(engine::checkPolygon(std::vector<Vec2>{{0, 0}, {0.5f, 0}, {0, 0.5f}}).ok());
}

}  // namespace
