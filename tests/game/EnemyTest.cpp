// Enemies on a real stage: hops and their animations, turns at walls and
// at each other, stuns by red blocks and defeats by blue ones.

#include <cmath>

#include "StageFixture.h"

namespace game_test {
namespace {

using engine::Vec2;
using BodyRef = PhysicsWorldScene::BodyRef;

// The corners are offsets from the block's centre, so a block lying flat on the floor has its
// centre at y 80.
const std::vector<Vec2> kSquare{{-40, 40}, {40, 40}, {40, -40}, {-40, -40}};
// The enemy bodies stand on the floor, whose top is at y 40.
constexpr float kOnTheFloor = 40 + PhysicsWorldScene::kEnemyRadius;

// Each test calls start() itself after SetUp has stored the stage, then adds its enemies by hand,
// so that it knows their index, place and direction.
class Enemies : public StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    // Light enemies, so a hop is a few enemy sizes high and wide.
    data().setPhysicsParameter("enemyDensity", 0.05f);
    insertStage(5, 3, fixtureText("floor-only.tmx"));
  }

  // An enemy on the floor, facing `direction` (0 for one that only jumps).
  int addEnemy(float x, bool move, int direction) {
    // The current scene is dereferenced at once, so start() must have run before.
    PhysicsWorldScene& stage = *PhysicsWorldScene::current();
    const bool onlyJump = direction == 0;
    // An EXPECT and not an ASSERT, because this method returns a value and a fatal assertion needs
    // a void function.
    EXPECT_TRUE(stage.createEnemy(int(x), int(kOnTheFloor), move, onlyJump));
    // A new enemy is taken to be the last in the list, and that index also serves the parallel
    // lists, such as enemyDirection and enemyStunned.
    const int k = static_cast<int>(stage.enemies.size()) - 1;
    // createEnemy picks the direction at random, so it is overwritten here to make the run
    // repeatable. The pose picked along with it is left as it was.
    if (!onlyJump) stage.enemyDirection[k] = direction;
    return k;
  }

  // How high enemy k got during `count` frames.
  static float highestDuring(int k, int count) {
    float highest = 0;
    for (int i = 0; i < count; ++i) {
      frames(1);
      highest = std::max(highest, PhysicsWorldScene::current()->enemies[k]->getPosition().y);
    }
    return highest;
  }
};

struct HopCase {
  const char* name;
  bool move;
  int direction;
  bool stunned;
  int firstFrame, lastFrame;  // the hop's animation; 0 when none plays
  int sidewaysSign;           // of the hop's sideways speed; 0 for none
  // When false, firstFrame and lastFrame are not looked at; the test then expects the animation
  // the enemy had before.
  bool hops;
};

class Hops : public Enemies, public testing::WithParamInterface<HopCase> {};

// springEnemy is called directly and no frame is run afterwards, so the velocity read is the one
// the hop gave, before gravity or a contact can alter it.
TEST_P(Hops, AHopFollowsTheEnemysKindAndDirection) {
  const HopCase& c = GetParam();
  PhysicsWorldScene& stage = start();
  const int k = addEnemy(480, c.move, c.direction);
  // Only the flag is set; no block touches the enemy, so the case shows that the flag alone is
  // enough to prevent a hop.
  stage.enemyStunned[k] = c.stunned;
  // This must be a copy: a reference could show the new request after the hop, and the comparison
  // below would then hold whatever happened.
  const PhysicsWorldScene::AnimationRequest before = stage.enemyAnimation(k);
  stage.springEnemy(k);
  const PhysicsWorldScene::AnimationRequest& animation = stage.enemyAnimation(k);
  if (c.hops) {
    EXPECT_EQ(animation.firstFrame, c.firstFrame);
    EXPECT_EQ(animation.lastFrame, c.lastFrame);
    EXPECT_FALSE(animation.loop);
  } else {
    EXPECT_EQ(animation.firstFrame, before.firstFrame) << "the animation it had goes on";
    EXPECT_EQ(animation.lastFrame, before.lastFrame);
  }
  const Vec2 velocity = bodyOf(stage.enemies[k]).velocity();
  EXPECT_EQ(velocity.y > 0, c.hops);
  // The difference of the two comparisons is the sign of the speed: for -3 it is 0 - 1 = -1, for 0
  // it is 0, and for 3 it is 1.
  EXPECT_EQ((velocity.x > 0) - (velocity.x < 0), c.sidewaysSign);
}

// The enemy that only jumps shares frames 207 to 260 with the one moving right, so only the
// sideways speed tells these two cases apart.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Hops,
    testing::Values(HopCase{"MovingLeft", true, -1, false, 128, 180, -1, true},
                    HopCase{"MovingRight", true, 1, false, 207, 260, 1, true},
                    HopCase{"OnlyJumpGoesStraightUp", true, 0, false, 207, 260, 0, true},
                    HopCase{"Standing", false, 1, false, 0, 0, 0, false},
                    HopCase{"StunnedFacingRight", true, 1, true, 0, 0, 0, false},
                    HopCase{"StunnedFacingLeft", true, -1, true, 0, 0, 0, false}),
    [](const testing::TestParamInfo<HopCase>& info) { return info.param.name; });

struct DirectionCase {
  const char* name;
  bool move, onlyJump;
  long seed;
};

class Directions : public Enemies, public testing::WithParamInterface<DirectionCase> {};

TEST_P(Directions, AnOnlyJumpEnemyHasNoDirectionAndOthersStandFacingTheirWay) {
  const DirectionCase& c = GetParam();
  // The seed is fixed before the enemy is created, as its direction comes from a random bit.
  engine::setFixedRandomSeed(c.seed);
  PhysicsWorldScene& stage = start();
  // addEnemy is not used here, because it would overwrite the very direction that this test
  // checks.
  ASSERT_TRUE(stage.createEnemy(480, int(kOnTheFloor), c.move, c.onlyJump));
  const int direction = stage.enemyDirection[0];
  const PhysicsWorldScene::AnimationRequest& standing = stage.enemyAnimation(0);
  if (c.onlyJump) EXPECT_EQ(direction, 0);
  else EXPECT_TRUE(direction == 1 || direction == -1);
  if (!c.move) {
    EXPECT_EQ(standing.firstFrame, 0);
    EXPECT_EQ(standing.lastFrame, 55);
    EXPECT_TRUE(standing.loop);
  } else {
    // The random bit that picks the direction also picks the pose.
    const int pose = stage.enemyAnimation(0).firstFrame;
    EXPECT_TRUE(pose == 180 || pose == 260);
    // An enemy that only jumps still gets one of the two poses, but its direction is 0, so there
    // is nothing to match the pose with.
    if (!c.onlyJump) {
      EXPECT_EQ(pose, direction == 1 ? 260 : 180);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Records, Directions,
                         testing::Values(DirectionCase{"MovingSeedOne", true, false, 1},
                                         DirectionCase{"MovingSeedTwo", true, false, 2},
                                         DirectionCase{"MovingSeedThree", true, false, 3},
                                         DirectionCase{"OnlyJumpMoving", true, true, 1},
                                         DirectionCase{"OnlyJumpStanding", false, true, 2},
                                         DirectionCase{"Standing", false, false, 3}),
                         [](const testing::TestParamInfo<DirectionCase>& info) { return info.param.name; });

TEST_F(Enemies, AMovingEnemyHopsAlongTheFloorInItsDirection) {
  PhysicsWorldScene& stage = start();
  const int k = addEnemy(300, true, 1);
  EXPECT_GT(highestDuring(k, 200), kOnTheFloor + 10) << "it leaves the floor";
  EXPECT_GT(stage.enemies[k]->getPosition().x, 340) << "and travels right";
  EXPECT_EQ(stage.enemyDirection[k], 1);
}

TEST_F(Enemies, AHopDueWhileEveryBodyIsHeldWaitsUntilTheBodiesMoveAgain) {
  PhysicsWorldScene& stage = start();
  const int k = addEnemy(300, true, 1);
  frames(40);
  stage.getPhysicsWorld().setAllBodiesEnabled(false);
  const Vec2 held = stage.enemies[k]->getPosition();
  // The flag is set by hand so that the hop falls due exactly while the bodies are held.
  stage.springPending[k] = true;  // as a landing during the last step asks
  // If the request were used up during these frames, the hop would be lost, as a held body cannot
  // take it.
  frames(3);
  EXPECT_TRUE(stage.springPending[k]) << "still due";
  EXPECT_EQ(stage.enemies[k]->getPosition(), held);
  stage.getPhysicsWorld().setAllBodiesEnabled(true);
  frames(1);
  EXPECT_FALSE(stage.springPending[k]);
  EXPECT_GT(bodyOf(stage.enemies[k]).velocity().y, 0) << "it hops now";
}

TEST_F(Enemies, AnOnlyJumpEnemyHopsStraightUp) {
  PhysicsWorldScene& stage = start();
  const int k = addEnemy(480, true, 0);
  EXPECT_GT(highestDuring(k, 200), kOnTheFloor + 10);
  EXPECT_NEAR(stage.enemies[k]->getPosition().x, 480, 2);
}

TEST_F(Enemies, AMovingEnemyTurnsBackAtTheWall) {
  PhysicsWorldScene& stage = start();
  const int k = addEnemy(860, true, 1);
  ASSERT_TRUE(runUntil([&] { return stage.enemyDirection[k] == -1; }, 600)) << "its capsule meets the right wall";
  // The place is noted in the frame the direction flips, so the distance below measures only the
  // way back.
  const float turnedAt = stage.enemies[k]->getPosition().x;
  frames(200);
  EXPECT_LT(stage.enemies[k]->getPosition().x, turnedAt - 20) << "it hops back to the left";
  EXPECT_EQ(stage.enemyDirection[k], -1);
}

TEST_F(Enemies, TwoMovingEnemiesThatMeetBothTurnBackOnce) {
  PhysicsWorldScene& stage = start();
  const int left = addEnemy(330, true, 1);
  const int right = addEnemy(630, true, -1);
  // Waiting for either one to turn and then checking both at once demands that they turn within
  // the same frame.
  ASSERT_TRUE(runUntil([&] { return stage.enemyDirection[left] == -1 || stage.enemyDirection[right] == 1; }, 600));
  EXPECT_EQ(stage.enemyDirection[left], -1);
  EXPECT_EQ(stage.enemyDirection[right], 1);
  const float gap = stage.enemies[right]->getPosition().x - stage.enemies[left]->getPosition().x;
  // Were either to turn a second time, the gap would stop growing as it should, so its growth also
  // shows that they turned just once.
  frames(150);
  EXPECT_GT(stage.enemies[right]->getPosition().x - stage.enemies[left]->getPosition().x, gap + 20) << "they part";
}

TEST_F(Enemies, ARedBlockStunsAMovingEnemyWhichRollsAndStopsHoppingAndABlueBlockStillDefeatsIt) {
  PhysicsWorldScene& stage = start();
  // Direction 0 keeps the enemy near x 480, under the block that is dropped there.
  const int k = addEnemy(480, true, 0);
  const BodyRef red = stage.createBlock(kSquare, 4, 480, 400, DataManager::kObjectSliceableBlock);
  ASSERT_TRUE(red);
  ASSERT_TRUE(runUntil([&] { return bool(stage.enemyStunned[k]); }, 600));
  frames(1);
  engine::PhysicsBody& stunned = bodyOf(stage.enemies[k]);
  EXPECT_FLOAT_EQ(stunned.radius(), PhysicsWorldScene::kStunnedEnemyRadius);
  EXPECT_TRUE(stunned.isRotationEnabled()) << "a stunned enemy rolls";
  // The tag still carries index k, so the stunned body can be traced to the same enemy.
  EXPECT_EQ(stunned.tag(), PhysicsWorldScene::enemyTagBase + k);
  EXPECT_EQ(stage.capsulesOfEnemy[k]->getParent(), nullptr) << "its capsule is gone";
  EXPECT_EQ(stage.enemyAnimation(k).firstFrame, 265);
  EXPECT_TRUE(stage.enemyAnimation(k).loop);
  EXPECT_EQ(effectsPlayed("se_enemy_voice_02.mp3"), 1);
  EXPECT_EQ(effectsPlayed("se_block_enemy.mp3"), 1);

  // The floor still asks it to hop; it does not.
  stage.springPending[k] = true;
  frames(1);
  // The limit is 1 and not 0, which leaves room for the slight upward speed of a body that rolls
  // or settles.
  EXPECT_LE(bodyOf(stage.enemies[k]).velocity().y, 1);
  EXPECT_EQ(stage.enemyAnimation(k).firstFrame, 265);

  // The red block is cleared away, and a blue one dropped on the enemy.
  stage.removeBlock(*red, 0);
  // The stunned enemy may have rolled away from x 480, so the blue block is dropped 200 above
  // where it is now.
  const Vec2 at = stage.enemies[k]->getPosition();
  const BodyRef blue = stage.createBlock(kSquare, 4, int(at.x), int(at.y) + 200, DataManager::kObjectSliceableCrushableBlock);
  ASSERT_TRUE(runUntil([&] { return stage.enemyCount == 0; }, 600));
  EXPECT_EQ(effectsPlayed("se_enemy_die.mp3"), 1);
  EXPECT_TRUE(stage.playFinished);
  // A block stopped by the floor would have its centre at about y 80; below 40, the centre is
  // already under the floor's top.
  frames(60);
  EXPECT_LT(blue->position().y, 40) << "the blue block falls on through the enemy and the floor";
}

TEST_F(Enemies, ABlueBlockDefeatsAMovingEnemyOnceAndFallsThroughIt) {
  PhysicsWorldScene& stage = start();
  const int k = addEnemy(480, true, 0);
  // This enemy gets index 1. With it the count goes from 2 to 1, so a defeat counted twice would
  // show as 0.
  addEnemy(120, false, 1);  // one left standing, so play goes on
  const BodyRef blue = stage.createBlock(kSquare, 4, 480, 500, DataManager::kObjectSliceableCrushableBlock);
  // A defeated enemy leaves the scene but keeps its entry in the list, so k stays valid for the
  // checks below.
  ASSERT_TRUE(runUntil([&] { return stage.enemies[k]->getParent() == nullptr; }, 600));
  frames(30);
  EXPECT_EQ(stage.enemyCount, 1) << "counted once, however long the block touches it";
  EXPECT_EQ(effectsPlayed("se_enemy_die.mp3"), 1);
  EXPECT_NE(stage.enemies[1]->getParent(), nullptr);
  EXPECT_NEAR(stage.dieNodes[k]->getPosition().x, 480, 2) << "the death animation plays where the enemy was";
  EXPECT_LT(blue->position().y, 100);
}

}  // namespace
}  // namespace game_test
