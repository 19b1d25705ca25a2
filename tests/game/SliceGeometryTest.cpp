/*
 * Exercises the geometry of cutting a convex block with a straight stroke, without a stage or a
 * physics world. The main path is splitCorners, which shares a block's corners between two sides,
 * followed by makePiece, which turns one side into a centred clockwise piece or returns nothing.
 * The parameterized suites run that path on hand-made strokes and on recorded difficult ones,
 * checking winding, width and area. The single tests below pin the helpers: turn direction, corner
 * ordering, the inset outline, the push on a piece and the offset of its picture. No state is
 * shared between tests except the constant square.
 */
#include "game/SliceGeometry.h"

#include <gtest/gtest.h>

#include "engine/physics/PolygonCheck.h"

#include <cmath>
#include <vector>

namespace {

using engine::Vec2;

// A 100 × 100 block, corners in the order a body reports them.
const std::vector<Vec2> kSquare{{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// Shoelace formula: the sum of the edges' cross products is twice the area, positive for a
// counter-clockwise outline with y upwards. For kSquare the four terms are 0, 10000, 10000 and 0,
// so the result is +10000; a clockwise piece comes out negative. An empty outline gives 0.
float signedArea(const std::vector<Vec2>& outline) {
  double twice = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    // The modulo joins the last corner to the first; without it the closing edge would be left out
    // of the sum.
    const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    twice += double(a.x) * b.y - double(b.x) * a.y;
  }
  return float(twice / 2);
}

// When cuts is false the test returns before it reads smallerArea, so those cases just carry 0.
struct CutCase {
  const char* name;
  Vec2 enter, exit;
  bool cuts;            // both pieces usable
  float smallerArea;    // of the two pieces, when it cuts
};

class CutThroughSquare : public testing::TestWithParam<CutCase> {};

// The winding, centre and width are checked for each piece, then the areas for both together,
// because a pair of well-formed pieces could still overlap or leave a gap.
TEST_P(CutThroughSquare, MakesTwoConvexClockwisePiecesWhoseAreasAddUp) {
  const CutCase& c = GetParam();
  const slicing::CutSides sides = slicing::splitCorners(kSquare, c.enter, c.exit);
  const auto first = slicing::makePiece(sides.first);
  const auto second = slicing::makePiece(sides.second);
  // This has to be an ASSERT: the code below dereferences both results, which is only allowed when
  // both pieces exist.
  ASSERT_EQ(first && second, c.cuts);
  if (!c.cuts) return;
  for (const auto* piece : {&*first, &*second}) {
    EXPECT_LT(signedArea(piece->corners), 0) << "clockwise with y upwards";
    // Corners are relative to the centre, which is their mean.
    EXPECT_NEAR(slicing::getCenterOfGravity(piece->corners).length(), 0, 1e-3);
    EXPECT_GE(slicing::minimumWidth(piece->corners), slicing::kMinimumPieceWidth);
  }
  // The pieces wind clockwise, yet their areas are expected to add up to a positive 10000, so
  // polygonArea does not carry the sign that signedArea gives them.
  const float a = slicing::polygonArea(first->corners), b = slicing::polygonArea(second->corners);
  EXPECT_NEAR(a + b, 100 * 100, 0.5f);
  // Taking the smaller area keeps the check independent of which side of the stroke ends up as
  // first.
  EXPECT_NEAR(std::min(a, b), c.smallerArea, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, CutThroughSquare,
    testing::Values(CutCase{"Horizontal", {0, 50}, {100, 50}, true, 5000},
                    CutCase{"Vertical", {30, 100}, {30, 0}, true, 3000},
                    CutCase{"CornerToCorner", {0, 0}, {100, 100}, true, 5000},
                    CutCase{"ThroughOneCorner", {0, 0}, {100, 50}, true, 2500},
                    CutCase{"NearlyParallelToAnEdge", {0, 10}, {100, 10.01f}, true, 1000.5f},
                    CutCase{"SliverAlongAnEdge", {0, 1}, {100, 1.02f}, false, 0},
                    CutCase{"CornerClippedByAHair", {0, 99.8f}, {0.2f, 100}, false, 0},
                    CutCase{"AlongAnEdge", {0, 0}, {100, 0}, false, 0}),
    [](const testing::TestParamInfo<CutCase>& info) { return info.param.name; });

// Blocks and strokes that the slicing fuzzer found; a stroke runs from a
// point on one edge to a point on another, as the world's casts report them.
struct FoundCase {
  // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  const char* name;
  std::vector<Vec2> block;  // clockwise, in the stage
  Vec2 enter, exit;
  bool cuts;
};

class FoundCut : public testing::TestWithParam<FoundCase> {};

// Unlike the square's suite, this one also runs the engine's own polygon check on the pieces, and
// insists that a refused cut yields no piece at all rather than one.
TEST_P(FoundCut, BothPiecesReachThePhysicsWorldAndCoverTheBlockOrNeitherIsMade) {
  const FoundCase& c = GetParam();
  const slicing::CutSides sides = slicing::splitCorners(c.block, c.enter, c.exit);
  const auto first = slicing::makePiece(sides.first);
  const auto second = slicing::makePiece(sides.second);
  ASSERT_EQ(first && second, c.cuts);
  if (!c.cuts) {
    EXPECT_FALSE(first || second) << "a block is replaced by two pieces or stays whole";
    return;
  }
  for (const auto* piece : {&*first, &*second}) {
    const engine::PolygonCheck check = engine::checkPolygon(piece->corners);
    EXPECT_TRUE(check.ok()) << "refused: " << int(check.error);
    EXPECT_LT(signedArea(piece->corners), 0) << "clockwise with y upwards";
  }
  // The tolerance grows with the block, since float error does too: the first block below covers
  // about 500000 square units, which allows a difference of about 500.
  const float whole = slicing::polygonArea(c.block);
  EXPECT_NEAR(slicing::polygonArea(first->corners) + slicing::polygonArea(second->corners), whole, 1e-3f * whole);
}

// The coordinates keep their full float digits because the cases depend on them. Floats between
// 512 and 1024 are about 0.00006 apart, which is the whole difference between x and y in the first
// block's third corner. Rounding the numbers would turn a nearly straight corner into a straight
// one.
INSTANTIATE_TEST_SUITE_P(
    Fuzzed, FoundCut,
    testing::Values(
        // Corners close to the line between the leftmost and rightmost
        // points were sorted into the wrong chain: the piece folded back
        // on itself, the world refused it, and the stroke did not cut.
        FoundCase{"NearlyStraightCornerOfAPiece",
                  {{0, 1000}, {1000, 999.999939f}, {909.803955f, 909.803894f}, {0, 0}},
                  {0, 909.803955f},
                  {909.803955f, 999.999939f},
                  true},
        FoundCase{"NearlyStraightRunOfCorners",
                  {{3.89122939f, 1000},
                   {999.988342f, 1000},
                   {999.984802f, 0.459558785f},
                   {117.647057f, 117.651665f},
                   {31.5434341f, 253.90625f},
                   {0.0152140856f, 999.999939f}},
                  {31.7109451f, 253.641174f},
                  {999.978027f, 0.460459858f},
                  true},
        // A stroke that only touches a corner enters and leaves at one
        // point: the side of every corner was decided by rounding, and the
        // pieces overlapped.
        FoundCase{"EnterAndExitAtOneCorner",
                  {{39.0984955f, 854.901978f},
                   {854.901978f, 854.901978f},
                   {854.901978f, 854.901672f},
                   {8.14907253e-06f, 0},
                   {0, 0}},
                  {39.0984955f, 854.901978f},
                  {39.0984955f, 854.901978f},
                  false},
        FoundCase{"EnterAndExitTwoHundredThousandthsApart",
                  {{109.803925f, 112.381104f}, {611.764648f, 328.553925f}, {341.135712f, 2.38970566f}, {0, 0}},
                  {109.803925f, 112.381104f},
                  {109.803940f, 112.381119f},
                  false}),
    [](const testing::TestParamInfo<FoundCase>& info) { return info.param.name; });

TEST(SliceGeometry, ASideWithoutEnoughDistinctPointsMakesNoPiece) {
  // Two points enclose no area.
  EXPECT_FALSE(slicing::makePiece(std::vector<Vec2>{{0, 0}, {100, 0}}));
  // The third point is only about 0.22 from the first, so the three count as too few distinct
  // corners.
  EXPECT_FALSE(slicing::makePiece(std::vector<Vec2>{{0, 0}, {100, 0}, {0.2f, 0.1f}}));
  // A corner that is not a number must lead to a refusal, not to a piece with broken coordinates.
  EXPECT_FALSE(slicing::makePiece(std::vector<Vec2>{{0, 0}, {NAN, 5}, {50, 50}}));
}

TEST(SliceGeometry, PiecesOfAPieceStillCutCleanly) {
  // Cut the square, then cut the larger piece again across the first cut.
  const slicing::CutSides sides = slicing::splitCorners(kSquare, {0, 40}, {100, 40});
  // For a stroke from left to right the first side is the part above it, here 100 × 60. The
  // expected areas depend on this: halving the lower part would give 2000 each, not 3000.
  auto upper = slicing::makePiece(sides.first);
  ASSERT_TRUE(upper);
  std::vector<Vec2> world;
  // A piece's corners are relative to its centre, while splitCorners needs them in the same
  // coordinates as the stroke, so the centre is added back.
  for (Vec2 corner : upper->corners) world.push_back(corner + upper->center);
  // This stroke ends at y 40, on the edge that the first cut made, and halves the piece into two
  // parts of 50 × 60.
  const slicing::CutSides again = slicing::splitCorners(world, {50, 100}, {50, 40});
  auto left = slicing::makePiece(again.first), right = slicing::makePiece(again.second);
  ASSERT_TRUE(left && right);
  EXPECT_NEAR(slicing::polygonArea(left->corners), 3000, 0.5f);
  EXPECT_NEAR(slicing::polygonArea(right->corners), 3000, 0.5f);
}

// The value is twice the signed area of the triangle formed by the three points: the unit corner
// has area 0.5 and gives 1. Swapping two points flips the sign, and points on one line give 0.
TEST(SliceGeometry, DetIsPositiveForACounterClockwiseTurn) {
  EXPECT_FLOAT_EQ(slicing::det(0, 0, 1, 0, 0, 1), 1);
  EXPECT_FLOAT_EQ(slicing::det(0, 0, 0, 1, 1, 0), -1);
  EXPECT_FLOAT_EQ(slicing::det(0, 0, 1, 1, 2, 2), 0);
}

// The order starts at the lower of the two leftmost corners, runs along the top to the right and
// comes back underneath, which is why (50, -20) is last.
TEST(SliceGeometry, ArrangeClockwiseRunsAlongTheUpperChainFirst) {
  const std::vector<Vec2> ordered = slicing::arrangeClockwise({{100, 0}, {0, 100}, {100, 100}, {0, 0}, {50, -20}});
  const std::vector<Vec2> expected{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {50, -20}};
  EXPECT_EQ(ordered, expected);
}

// Each corner moves 2 units towards both of its neighbours. For (100, 0) these lie to the left and
// above, which gives (98, 2).
TEST(SliceGeometry, SmallOutlineMovesEveryCornerTwoUnitsAlongBothEdges) {
  const std::vector<Vec2> small = slicing::calculateSmallPolygonVertices(kSquare);
  const std::vector<Vec2> expected{{2, 2}, {98, 2}, {98, 98}, {2, 98}};
  ASSERT_EQ(small.size(), expected.size());
  for (std::size_t i = 0; i < small.size(); ++i) {
    EXPECT_NEAR(small[i].x, expected[i].x, 1e-4);
    EXPECT_NEAR(small[i].y, expected[i].y, 1e-4);
  }
  // A single corner has no edges to move along; the result is then one default point, not the
  // corner that was passed in.
  EXPECT_EQ(slicing::calculateSmallPolygonVertices(std::vector<Vec2>{{5, 5}}), std::vector<Vec2>{Vec2()});
}

// The side point tells which of the two pieces is being pushed; the stroke alone only fixes the
// line of the push.
struct PushCase {
  const char* name;
  Vec2 enter, exit, sidePoint;
  Vec2 expected;  // for a strength of 10
};

class PushApart : public testing::TestWithParam<PushCase> {};

TEST_P(PushApart, PushesAsTheStrokeAndTheSideSay) {
  const PushCase& c = GetParam();
  const Vec2 impulse = slicing::effectOfSlicing(c.enter, c.exit, c.sidePoint, 10);
  EXPECT_NEAR(impulse.x, c.expected.x, 1e-4);
  EXPECT_NEAR(impulse.y, c.expected.y, 1e-4);
}

// A push of strength 10 along a diagonal, split into equal parts: 10 / √2 on each axis.
constexpr float kHalfRoot2 = 7.0710678f;

// The push is perpendicular to the stroke and keeps its full strength. The rising stroke runs
// along (2, 1), so its upward normal is (-1, 2) / √5, which times 10 gives (-4.472, 8.944).
INSTANTIATE_TEST_SUITE_P(
    Strokes, PushApart,
    testing::Values(
        PushCase{"HorizontalUpperPieceGoesUp", {0, 50}, {100, 50}, {0, 100}, {0, 10}},
        PushCase{"HorizontalLowerPieceGoesDown", {0, 50}, {100, 50}, {100, 0}, {0, -10}},
        // A vertical stroke counts as slope 1: the line y = x + c decides.
        PushCase{"VerticalCornerAboveTheDiagonalGoesRight", {50, 100}, {50, 0}, {0, 100}, {10, 0}},
        PushCase{"VerticalCornerBelowTheDiagonalGoesLeft", {50, 100}, {50, 0}, {100, 0}, {-10, 0}},
        PushCase{"FallingDiagonalUpperPiece", {0, 100}, {100, 0}, {100, 100}, {kHalfRoot2, kHalfRoot2}},
        PushCase{"FallingDiagonalLowerPiece", {0, 100}, {100, 0}, {0, 0}, {-kHalfRoot2, -kHalfRoot2}},
        PushCase{"RisingStrokeUpperPiece", {0, 0}, {100, 50}, {0, 100}, {-4.472136f, 8.944272f}},
        PushCase{"SidePointOnTheLineStaysPut", {0, 50}, {100, 50}, {30, 50}, {0, 0}}),
    [](const testing::TestParamInfo<PushCase>& info) { return info.param.name; });

TEST(SliceGeometry, TextureOffsetFollowsTheBlockTurnSinceItsPictureWasLaid) {
  const auto near = [](Vec2 a, Vec2 b) { return a.distance(b) < 1e-4f; };
  // Applying the half degree would shift the offset by about 10 × sin 0.5° = 0.087, far more than
  // near accepts, so this does tell ignoring a turn from applying it.
  EXPECT_TRUE(near(slicing::textureOffset({10, 0}, 0.5f, 0), {10, 0})) << "turns under a degree are ignored";
  EXPECT_TRUE(near(slicing::textureOffset({10, 0}, 90, 0), {0, -10})) << "a quarter turn clockwise";
  EXPECT_TRUE(near(slicing::textureOffset({10, 0}, 120, 30), {0, -10})) << "only the turn since laying counts";
  EXPECT_TRUE(near(slicing::textureOffset({10, 0}, 30.4f, 30), {10, 0}));
}

}  // namespace
