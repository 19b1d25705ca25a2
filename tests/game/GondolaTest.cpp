// Gondolas on a real stage: they shuttle between their two points, keep
// their platform in place, and a block that rides one does not keep the
// stage from coming to rest.

#include <algorithm>

#include "StageFixture.h"

namespace game_test {
namespace {

using engine::Vec2;
using BodyRef = PhysicsWorldScene::BodyRef;

// Its half height of 40 enters the resting heights below: a block lying flat has its centre 40
// above what carries it.
const std::vector<Vec2> kSquare{{-40, 40}, {40, 40}, {40, -40}, {-40, -40}};

class Gondolas : public StageFixture {
 protected:
  // The stage must be stored before start() loads it. The machine list is then replaced by one
  // record, so the gondola gets index 0 and is found as "gondola0".
  PhysicsWorldScene& startWithGondola(Vec2 from, Vec2 to, Vec2 speed, int cutLimit = 3) {
    insertStage(5, cutLimit, fixtureText("floor-only.tmx"));
    PhysicsWorldScene& stage = start();
    DataManager::machine record;
    record.startPosition = from;
    record.returnPosition = to;
    record.speed = speed;
    stage.machines = {record};
    stage.createMachine(stage.machines);
    gondola = stage.getChildByName("gondola0");
    EXPECT_NE(gondola, nullptr);
    return stage;
  }

  // Not owned; it is null until startWithGondola has found the node in the scene.
  engine::Node* gondola = nullptr;
};

struct ShuttleCase {
  const char* name;
  // The speed is signed and must point from `from` to `to`, as in the leftward case, which goes
  // from 700 to 400 at -20.
  Vec2 from, to, speed;
};

class Shuttles : public Gondolas, public testing::WithParamInterface<ShuttleCase> {};

TEST_P(Shuttles, AGondolaGoesToItsTurnAndBackToItsStartAgainAndAgain) {
  const ShuttleCase& c = GetParam();
  PhysicsWorldScene& stage = startWithGondola(c.from, c.to, c.speed);
  // The ends are sorted on each axis, since a gondola may start at the larger coordinate.
  const Vec2 low(std::min(c.from.x, c.to.x), std::min(c.from.y, c.to.y));
  const Vec2 high(std::max(c.from.x, c.to.x), std::max(c.from.y, c.to.y));
  // The gondola may overshoot an end by one frame's travel, plus half a unit of slack. At speed 20
  // and a world speed of 1 that is 20 / 60 + 0.5, about 0.83.
  const float step = c.speed.length() * stage.getPhysicsWorld().speed() / 60 + 0.5f;
  int turns = 0, returns = 0;
  bool returning = false;
  for (int i = 0; i < 900; ++i) {
    frames(1);
    const Vec2 p = gondola->getPosition();
    ASSERT_GE(p.x, low.x - step);
    ASSERT_LE(p.x, high.x + step);
    ASSERT_GE(p.y, low.y - step);
    ASSERT_LE(p.y, high.y + step);
    // A turn is the frame in which this flag rises, a return the one in which it falls, so each is
    // counted once however long the flag holds.
    const bool now = stage.machines[0].isReturning;
    if (now && !returning) ++turns;
    if (!now && returning) {
      ++returns;
      EXPECT_EQ(p, c.from) << "put back exactly at its start";
    }
    returning = now;
    // Checked in every frame, because a platform lagging behind or drifting off would show as a
    // change of its position relative to the gondola.
    EXPECT_EQ(gondola->getChildByName("gondola20")->getPosition(), Vec2(96, 16));
  }
  EXPECT_GE(turns, 2);
  EXPECT_GE(returns, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Shuttles,
    testing::Values(ShuttleCase{"Rightwards", {300, 600}, {600, 600}, {20, 0}},
                    ShuttleCase{"Leftwards", {700, 600}, {400, 600}, {-20, 0}},
                    ShuttleCase{"Upwards", {480, 300}, {480, 700}, {0, 25}},
                    ShuttleCase{"Diagonal", {300, 300}, {600, 600}, {15, 15}}),
    [](const testing::TestParamInfo<ShuttleCase>& info) { return info.param.name; });

TEST_F(Gondolas, ABlockLandingOnAGondolaSoundsAndRidesWithIt) {
  PhysicsWorldScene& stage = startWithGondola({200, 500}, {760, 500}, {10, 0});
  const BodyRef block = stage.createBlock(kSquare, 4, 200, 600, DataManager::kObjectSliceableCrushableBlock);
  ASSERT_TRUE(block);
  ASSERT_TRUE(runUntil([&] { return effectsPlayed("se_block_stage.mp3") > 0; }, 120)) << "it passes its platform";
  frames(60);
  // The gondola's height, the 16 up to its carrying surface and the block's half height make 556.
  EXPECT_NEAR(block->position().y, 500 + 16 + 40, 3) << "it lies on the gondola";
  // The block need not lie centred, so its distance from the gondola is compared with itself
  // later.
  const float offset = block->position().x - gondola->getPosition().x;
  const float gondolaWas = gondola->getPosition().x;
  frames(120);
  EXPECT_GT(gondola->getPosition().x, gondolaWas + 50);
  EXPECT_NEAR(block->position().x - gondola->getPosition().x, offset, 2) << "it goes with the gondola";
}

TEST_F(Gondolas, ABlockRidingAGondolaDoesNotKeepTheStageFromSettling) {
  // No cuts allowed: play has ended from the start and the stage waits for rest.
  PhysicsWorldScene& stage = startWithGondola({200, 500}, {760, 500}, {10, 0}, 0);
  // At rest the centre would be at 556, so the block starts 1 unit above the platform and lands
  // almost at once.
  const BodyRef block = stage.createBlock(kSquare, 4, 200, 557, DataManager::kObjectSliceableCrushableBlock);
  ASSERT_TRUE(block);
  ASSERT_TRUE(runUntil([&] { return stage.resultShown; }, 600));
  EXPECT_LT(stage.settleFrames, 400) << "shown by the settle check, not by the longest wait";
  EXPECT_GT(gondola->getPosition().x, 300) << "the rider moved all along";
  EXPECT_TRUE(block->isInWorld());
}

TEST_F(Gondolas, ABlockSlidingOnAShelfKeepsTheStageUnsettledUntilTheLongestWait) {
  insertStage(5, 0, fixtureText("floor-only.tmx"));
  PhysicsWorldScene& stage = start();
  // A blue block pushed along a long frictionless-enough shelf keeps moving.
  ASSERT_TRUE(stage.createBlock({{-480, 20}, {480, 20}, {480, -20}, {-480, -20}}, 4, 480, 400,
                                DataManager::kObjectUnSliceableBlock));
  // The shelf's top is at 400 + 20 = 420, so the resting centre is at 460 and the block starts 1
  // unit above that.
  const BodyRef block = stage.createBlock(kSquare, 4, 100, 461, DataManager::kObjectSliceableCrushableBlock);
  ASSERT_TRUE(block);
  // Counts the calls of the condition below. The block is pushed right at 15, left at 45, right at
  // 75 and so on, which keeps it moving without leaving the shelf.
  int pushes = 0;
  ASSERT_TRUE(runUntil(
      [&] {
        // Keep it moving, as a rocking pile would.
        if (++pushes % 30 == 15) block->setVelocity({pushes % 60 < 30 ? 30.0f : -30.0f, 0});
        return stage.resultShown;
      },
      600));
  // The result does appear, but only after a wait well beyond the 400 frames that the riding
  // block's test stays under.
  EXPECT_GT(stage.settleFrames, 480);
}

}  // namespace
}  // namespace game_test
