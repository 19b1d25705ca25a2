// Downloaded physics tuning that would make the game unplayable: each value
// out of its range is replaced by the shipped one when the data is loaded,
// with one log line, and the stage is played to its end with it.

#include <chrono>

#include "StageFixture.h"

namespace game_test {
namespace {

// One changed cell and the value expected after loading. The start of the name matters: "out"
// marks a value that must be replaced and logged, and a case without it must load unchanged and in
// silence.
struct TuningCase {
  const char* name;
  const char* column;
  const char* value;  // as the downloaded cell stores it
  float used;         // what the stage then runs with
};

// GoogleTest finds this by its name and uses it to show the case in its messages.
void PrintTo(const TuningCase& c, std::ostream* out) { *out << c.column << " = " << c.value; }

class DownloadedTuning : public StageFixture, public ::testing::WithParamInterface<TuningCase> {};

TEST_P(DownloadedTuning, IsKeptInItsRangeAndTheStageStillEnds) {
  const TuningCase& c = GetParam();
  PhysicsSettingDAO& tuning = *PhysicsSettingDAO::getInstance();
  // Fills in the whole row first, so that only the column under test can be out of range.
  ASSERT_EQ(tuning.updateData(
                "enemyFriction = 0.5, enemyRestitution = 0.2, enemyDensity = 1.0, enemyLongitudinalMovement = 60, "
                "enemyCrosswiseMovement = 20, floorFriction = 0.8, floorRestitution = 0.1, blockFriction = 0.6, "
                "blockRestitution = 0.1, blockDensity = 1.5, worldSpeed = 10, cutEffect = 12",
                "id = 1"),
            0);
  // This overwrites the value just stored, so the expected replacement cannot come from this cell
  // any more.
  ASSERT_EQ(tuning.updateData(std::string(c.column) + " = " + c.value, "id = 1"), 0);
  {
    // The capture ends with this block, so lines logged later by the stage are not counted.
    engine::LogCapture loading;
    data().setVariousMessage();
    EXPECT_FLOAT_EQ(data().getPhysicsParameter(c.column), c.used);
    const bool replaced = std::string(c.name).starts_with("out");
    ASSERT_EQ(loading.lines().size(), replaced ? 1u : 0u);
    if (replaced) {
      // The log line has to name the column, so that a bad download can be traced to its value.
      EXPECT_NE(loading.lines()[0].find(c.column), std::string::npos) << loading.lines()[0];
    }
  }

  insertStage(5, 2, fixtureText("blue-block-on-a-pillar.tmx"));
  PhysicsWorldScene& stage = start();
  EXPECT_EQ(stage.crushableCount, 1) << "the block is in the world";
  frames(31);
  const auto began = std::chrono::steady_clock::now();
  // Two vertical swipes, 120 units apart, go through the same heights, from 330 down to 170.
  swipe({500, 330}, {500, 170});
  swipe({620, 330}, {620, 170});
  EXPECT_TRUE(runUntil([&] { return stage.resultShown; }, 1500)) << "the stage ends";
  // Real time is limited as well, since a bad value could make the steps very slow without
  // stopping the stage from ending.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
}

// The value 1e39 fits a double but is beyond a float's largest value of about 3.4e38, so it would
// turn infinite when narrowed. Zero depends on the column: it is replaced for a density or the
// world speed, but kept for the block friction. The last two cases show that unusual values inside
// the range, such as a world speed of 2, are left alone.
INSTANTIATE_TEST_SUITE_P(
    Values, DownloadedTuning,
    ::testing::Values(TuningCase{"outWorldSpeedHuge", "worldSpeed", "1e6", 10},
                      TuningCase{"outWorldSpeedZero", "worldSpeed", "0", 10},
                      TuningCase{"outBlockDensityZero", "blockDensity", "0", 1.5f},
                      TuningCase{"outBlockDensityNegative", "blockDensity", "-2", 1.5f},
                      TuningCase{"outBlockDensityBeyondFloat", "blockDensity", "1e39", 1.5f},
                      TuningCase{"outEnemyDensityZero", "enemyDensity", "0", 1.0f},
                      TuningCase{"outBlockFrictionNegative", "blockFriction", "-1", 0.6f},
                      TuningCase{"outBlockFrictionBeyondFloat", "blockFriction", "1e39", 0.6f},
                      TuningCase{"outFloorFrictionBeyondFloat", "floorFriction", "1e39", 0.8f},
                      TuningCase{"outEnemyRestitutionHuge", "enemyRestitution", "1e39", 0.2f},
                      TuningCase{"outCutEffectHuge", "cutEffect", "1e30", 12},
                      TuningCase{"inBlockFrictionZero", "blockFriction", "0", 0},
                      TuningCase{"inWorldSpeedSlow", "worldSpeed", "2", 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game_test
