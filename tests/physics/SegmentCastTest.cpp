/*
 * Checks PhysicsWorld::castSegment(), which reports where a segment enters the shapes in its way.
 * A hit carries the body, the entry point and the fraction of the segment travelled to reach it.
 * The fixture's static block serves as target, and casting a stroke in both directions tells
 * whether it cuts right through. Further tests cover the order of hits, filtering, and bodies
 * moved or turned without a step in between.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/physics/PhysicsWorld.h"

using engine::BodyDefinition;
using engine::BodyType;
using engine::PhysicsBody;
using engine::Ref;
using engine::SegmentHit;
using engine::Vec2;

namespace {

// A static block covering (0,0) to (100,100), as in the slicing stage.
class BlockFixture : public testing::Test {
 protected:
  BlockFixture() {
    BodyDefinition definition;
    definition.type = BodyType::Static;
    definition.position = {50, 50};
    block = world.createBox({100, 100}, definition).body;
  }
  // Picks the block's hit out of the results, and returns nullopt when the segment does not enter
  // it.
  std::optional<SegmentHit> hitOnBlock(Vec2 from, Vec2 to) const {
    for (const auto& hit : world.castSegment(from, to))
      if (hit.body == block) return hit;
    return std::nullopt;
  }
  // The stroke rule: a block is cut only when the stroke enters it and,
  // cast backwards, enters it again (that is, leaves it).
  bool strokeCrosses(Vec2 from, Vec2 to) const { return hitOnBlock(from, to) && hitOnBlock(to, from); }

  engine::PhysicsWorld world;
  Ref<PhysicsBody> block;
};

struct CastCase {
  const char* name;
  Vec2 from, to;
  std::optional<Vec2> entry;  // where the forward cast enters, if it does
  // Meaningful only when entry is set; the other cases pass 0 and it is not compared.
  float fraction;
  bool crosses;               // both casts enter: the stroke cuts the block
};

// BlockFixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SegmentCast : public BlockFixture, public testing::WithParamInterface<CastCase> {};

TEST_P(SegmentCast, ReportsOnlyTrueEntryPoints) {
  const auto& c = GetParam();
  const auto hit = hitOnBlock(c.from, c.to);
  // Fatal, so that inside the if below c.entry is known to hold a value.
  ASSERT_EQ(hit.has_value(), c.entry.has_value());
  if (hit) {
    EXPECT_NEAR(hit->point.x, c.entry->x, 1e-3);
    EXPECT_NEAR(hit->point.y, c.entry->y, 1e-3);
    EXPECT_NEAR(hit->fraction, c.fraction, 1e-4);
  }
  EXPECT_EQ(strokeCrosses(c.from, c.to), c.crosses);
}

// Across runs 200 units from x = -50 and enters at x = 0, so its fraction is 50 / 200 = 0.25. A
// cast that starts inside enters nothing, which is why EndsInside does not cross: its backward
// cast starts at (50, 50). A start on the edge counts as an entry, at fraction 0, when the segment
// heads inwards. EndsOnTheEdge enters at fraction 1, but its backward cast heads outwards and
// finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Strokes, SegmentCast,
    testing::Values(
        CastCase{"Across", {-50, 50}, {150, 50}, Vec2{0, 50}, 0.25f, true},
        CastCase{"AcrossBackwards", {150, 50}, {-50, 50}, Vec2{100, 50}, 0.25f, true},
        CastCase{"EndsInside", {-50, 50}, {50, 50}, Vec2{0, 50}, 0.5f, false},
        CastCase{"StartsInside", {50, 50}, {150, 50}, std::nullopt, 0, false},
        CastCase{"InsideOnly", {20, 50}, {80, 50}, std::nullopt, 0, false},
        CastCase{"Misses", {-50, 150}, {150, 150}, std::nullopt, 0, false},
        CastCase{"Diagonal", {-10, -10}, {110, 110}, Vec2{0, 0}, 10.0f / 120, true},
        CastCase{"StartsOnTheEdgeGoingIn", {0, 50}, {150, 50}, Vec2{0, 50}, 0, true},
        CastCase{"StartsOnTheEdgeGoingOut", {0, 50}, {-50, 50}, std::nullopt, 0, false},
        CastCase{"EndsOnTheEdge", {-50, 50}, {0, 50}, Vec2{0, 50}, 1, false},
        CastCase{"ZeroLength", {-50, 50}, {-50, 50}, std::nullopt, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockFixture, ReportsEachShapeOnceInOrderAlongTheSegment) {
  BodyDefinition definition;
  definition.type = BodyType::Static;
  definition.position = {300, 50};
  auto circle = world.createCircle(20, definition).body;
  // Cast from right to left, it meets the circle at x = 300 + 20 = 320, fraction 80 / 500 = 0.16,
  // and the block at x = 100, fraction 0.6. The circle was created last but comes first, so the
  // order follows the segment.
  const auto hits = world.castSegment({400, 50}, {-100, 50});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].body, circle);
  EXPECT_NEAR(hits[0].point.x, 320, 1e-3);
  EXPECT_EQ(hits[1].body, block);
  EXPECT_NEAR(hits[1].point.x, 100, 1e-3);
  EXPECT_LT(hits[0].fraction, hits[1].fraction);
}

TEST_F(BlockFixture, LeavesOutDisabledRemovedAndFilteredBodies) {
  block->setCategory(0x2);
  EXPECT_TRUE(hitOnBlock({-50, 50}, {150, 50}));
  // The mask selects by category: 0x1 shares no bit with the block's 0x2, while 0x3 does.
  EXPECT_TRUE(world.castSegment({-50, 50}, {150, 50}, 0x1).empty());
  EXPECT_EQ(world.castSegment({-50, 50}, {150, 50}, 0x3).size(), 1u);
  block->setEnabled(false);
  EXPECT_FALSE(hitOnBlock({-50, 50}, {150, 50}));
  // Enabled again first, so that the miss below is due to the removal alone.
  block->setEnabled(true);
  block->removeFromWorld();
  EXPECT_FALSE(hitOnBlock({-50, 50}, {150, 50}));
}

TEST_F(BlockFixture, FollowsABodyMovedByHandWithoutAStep) {
  // Centred on x = 250 the block covers 200 to 300, so the old stroke, which ends at 150, must
  // miss it and the new one enters at 200. No step runs in between, so setPosition() itself has to
  // update what casts see.
  ASSERT_TRUE(block->setPosition({250, 50}));
  EXPECT_FALSE(hitOnBlock({-50, 50}, {150, 50}));
  const auto hit = hitOnBlock({150, 50}, {400, 50});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.x, 200, 1e-3);
}

TEST_F(BlockFixture, SeesATurnedBlock) {
  ASSERT_TRUE(block->setAngle(engine::kPi / 4));
  // Turned about its centre (50,50), the square reaches 50·√2 to the left.
  const auto hit = hitOnBlock({-50, 50}, {50, 50});
  ASSERT_TRUE(hit);
  // 50 - 70.71 is about -20.71; an unturned block would be entered at x = 0.
  EXPECT_NEAR(hit->point.x, 50 - 50 * std::sqrt(2.0f), 1e-2);
}

}  // namespace
