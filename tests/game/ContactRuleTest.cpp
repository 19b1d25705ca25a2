/*
 * Checks which kinds of stage bodies collide and what the game does when they meet. Each pair goes
 * through the masks of both categories and, where both ask for contact reports, through the game's
 * collision rule. The last test applies categories to a real body and reads back the settings it
 * got.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "game/StageCategories.h"

namespace {

using namespace stage;

// Whether two bodies of these categories collide, as the world decides it:
// the collision masks, and, when the contact-test masks ask for it, the
// game's rule in both orders.
bool collide(std::uint32_t a, std::uint32_t b) {
  // Both categories must be known ones, since an unknown one has no rule and gives a null pointer.
  const CategoryRule& ra = *categoryRule(a);
  const CategoryRule& rb = *categoryRule(b);
  // Both bodies have to name each other in their collision masks; one side alone is not enough.
  const bool masks = (a & rb.collisionMask) && (b & ra.collisionMask);
  const bool reported = (a & rb.contactTestMask) && (b & ra.contactTestMask);
  // Without a report the game's rule is not asked, so the masks alone decide.
  if (!reported) return masks;
  // The rule can only refuse a collision that the masks allow, never add one, and a refusal in
  // either order is enough.
  return masks && collisionRule(a, b).accept && collisionRule(b, a).accept;
}

// One pair with its expected outcome. The action belongs to the order a, b; the test does not
// check the action for the reverse order, only that the collision is the same.
struct PairCase {
  const char* name;
  std::uint32_t a, b;
  bool collides;
  ContactAction actionOfA;
};

class StagePairs : public testing::TestWithParam<PairCase> {};

TEST_P(StagePairs, CollideAndActAsTheRulesSay) {
  const PairCase& c = GetParam();
  EXPECT_EQ(collide(c.a, c.b), c.collides);
  EXPECT_EQ(collide(c.b, c.a), c.collides) << "symmetric";
  EXPECT_EQ(collisionRule(c.a, c.b).action, c.actionOfA);
}

// Colliding and acting are separate outcomes: a moving capsule and a wall do not collide, yet the
// rule still answers with a change of direction. The names become parts of the test names, so they
// have to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Consequences, StagePairs,
    testing::Values(
        PairCase{"EnemiesStandOnTheFloor", kFloor, kEnemy, true, ContactAction::SpringEnemy},
        PairCase{"CrushableBlocksFallThroughTheFloor", kFloor, kSliceableCrushableBlock, false, ContactAction::None},
        PairCase{"RedBlocksFallThroughTheFloor", kFloor, kSliceableBlock, false, ContactAction::None},
        PairCase{"ABlueBlockDefeatsAnEnemyAndFallsOn", kEnemy, kSliceableCrushableBlock, false, ContactAction::DefeatEnemy},
        PairCase{"AndAStandingOne", kUnMovableEnemy, kSliceableCrushableBlock, false, ContactAction::DefeatUnMovableEnemy},
        PairCase{"MovingCapsulesMeet", kCapsuleOfMovingEnemy, kCapsuleOfMovingEnemy, true, ContactAction::ReverseBoth},
        PairCase{"AMovingCapsuleTurnsAtAWall", kCapsuleOfMovingEnemy, kWall, false, ContactAction::ReverseDirection},
        PairCase{"ARedBlockStunsAMovingEnemy", kCapsuleOfMovingEnemy, kSliceableBlock, false, ContactAction::StunMovingEnemy},
        PairCase{"ARedBlockStunsAStandingEnemy", kCapsuleOfUnMovableEnemy, kSliceableBlock, false, ContactAction::StunUnMovableEnemy},
        PairCase{"AStandingCapsuleRestsOnGreyBlocks", kCapsuleOfUnMovableEnemy, kUnSliceableBlock, true, ContactAction::None},
        PairCase{"BlocksPassThroughPlatformsWithASound", kCapsuleOfUnSliceableBlock, kSliceableCrushableBlock, false, ContactAction::LandingSound},
        PairCase{"GondolasPassThroughGreyBlocks", kGondola, kUnSliceableBlock, false, ContactAction::None},
        PairCase{"GondolasPassThroughEachOther", kGondola, kGondola, false, ContactAction::None},
        PairCase{"BlocksRideGondolas", kSliceableCrushableBlock, kGondola, true, ContactAction::None},
        PairCase{"BlocksRestOnGreyBlocks", kSliceableBlock, kUnSliceableBlock, true, ContactAction::None},
        PairCase{"BlocksRestOnWalls", kSliceableCrushableBlock, kWall, true, ContactAction::None},
        PairCase{"BlocksRestOnEachOther", kSliceableCrushableBlock, kSliceableBlock, true, ContactAction::None}),
    [](const testing::TestParamInfo<PairCase>& info) { return info.param.name; });

TEST(StageCategories, ClassifyGivesTheBodyItsRule) {
  engine::PhysicsWorld world;
  engine::BodyResult made = world.createCircle(10);
  ASSERT_TRUE(made);
  // The same body is classified three times, so each call has to replace what the one before it
  // set.
  classify(*made.body, kCapsuleOfMovingEnemy);
  EXPECT_EQ(made.body->category(), kCapsuleOfMovingEnemy);
  EXPECT_EQ(made.body->collisionMask(), 0x080u);
  // 0x0A2 is 0x080 with 0x020 and 0x002 added, so this body asks for reports about more categories
  // than it collides with.
  EXPECT_EQ(made.body->contactTestMask(), 0x0A2u);
  EXPECT_FALSE(made.body->isGravityEnabled());
  EXPECT_FALSE(made.body->isRotationEnabled());
  // The extra argument turns rotation on, which was off after the first call.
  classify(*made.body, kEnemy, true);
  EXPECT_TRUE(made.body->isRotationEnabled()) << "a stunned enemy rolls";
  classify(*made.body, kGondola);
  EXPECT_EQ(made.body->type(), engine::BodyType::Kinematic);
  // A category without a rule gives a null pointer, so callers have to check before they use it.
  EXPECT_EQ(categoryRule(0x400), nullptr);
}

}  // namespace
