// The stage where a naive reading of its rules goes wrong: tables that
// must grow with the pieces, enemy tags after a defeat, the lesson pauses,
// the unlocks of a replayed stage, a retry after the pause menu, a missing
// world speed, and cut blocks whose bodies stay listed.

#include <cmath>

#include "StageFixture.h"
#include "StageTestAccess.h"

namespace game_test {
namespace {

using engine::Vec2;
using BodyRef = PhysicsWorldScene::BodyRef;

const std::vector<Vec2> kSquare{{-15, 15}, {15, 15}, {15, -15}, {-15, -15}};
const std::vector<Vec2> kBigSquare{{-40, 40}, {40, 40}, {40, -40}, {-40, -40}};

class StageSafeguards : public StageFixture {
 protected:
  PhysicsWorldScene& startEmpty(int stage = 5, int cutLimit = 3) {
    data().currentStage = stage;
    insertStage(stage, cutLimit, fixtureText("floor-only.tmx"));
    return start();
  }
};

// A downloaded map may place things where no number of the stage's reaches:
// they are left out, the rest of the stage is built.
TEST_F(StageSafeguards, ThingsPlacedBeyondAnyScreenAreLeftOut) {
  const std::string map =
      R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="24" height="20" tilewidth="40" tileheight="40" infinite="0">
 <objectgroup id="1" name="wall">
  <object id="1" x="1e39" y="100" width="20" height="100"/>
  <object id="2" x="200" y="100" width="20" height="100"/>
 </objectgroup>
 <objectgroup id="2" name="enemy">
  <object id="3" name="enemy" x="3e9" y="640" width="40" height="40"/>
  <object id="4" name="enemy" x="390" y="640" width="40" height="40"/>
 </objectgroup>
</map>)";
  insertStage(5, 3, map);
  PhysicsWorldScene& stage = start();
  EXPECT_EQ(stage.totalEnemies, 1);
  EXPECT_TRUE(logs.contains("beyond any screen")) << ::testing::PrintToString(logs.lines());
}

TEST_F(StageSafeguards, SettleTablesGrowWithMoreThanAHundredBlocksAfterCutsAndThirtyEnemies) {
  PhysicsWorldScene& stage = startEmpty();
  // A grey shelf carries a ten by ten stack of blue blocks.
  ASSERT_TRUE(stage.createBlock({{-300, 20}, {300, 20}, {300, -20}, {-300, -20}}, 4, 480, 400,
                                DataManager::kObjectUnSliceableBlock));
  for (int row = 0; row < 10; ++row)
    for (int column = 0; column < 10; ++column)
      ASSERT_TRUE(stage.createBlock(kSquare, 4, 300 + column * 40, 440 + row * 32,
                                    DataManager::kObjectSliceableCrushableBlock));
  for (int k = 0; k < 31; ++k) ASSERT_TRUE(stage.createEnemy(60 + (k % 9) * 105, 100 + (k / 9) * 110, false, false));
  // Down through the first column: ten blocks become twenty pieces.
  swipe({300, 800}, {300, 425});
  ASSERT_EQ(stage.cutCount, 1);
  ASSERT_EQ(stage.sliceableBodies.size(), 120u);
  ASSERT_EQ(stage.enemies.size(), 31u);
  frames(40);

  for (int check = 0; check < 2; ++check) {
    StageTestAccess::stageHasSettled(stage);
    ASSERT_GE(stage.blockLastPositions.size(), stage.sliceableBodies.size());
    for (std::size_t i = 0; i < stage.sliceableBodies.size(); ++i) {
      const BodyRef& body = stage.sliceableBodies[i];
      if (!body->isInWorld()) continue;
      const Vec2 p = body->position();
      EXPECT_EQ(stage.blockLastPositions[i], Vec2(float(int(p.x)), float(int(p.y)))) << "block " << i;
    }
    ASSERT_GE(stage.enemyLastPositions.size(), stage.enemies.size());
    for (std::size_t k = 0; k < stage.enemies.size(); ++k) {
      const Vec2 p = stage.enemies[k]->getPosition();
      EXPECT_EQ(stage.enemyLastPositions[k], Vec2(float(int(p.x) / 10 * 10), float(int(p.y) / 10 * 10)))
          << "enemy " << k;
    }
    frames(30);
  }
}

TEST_F(StageSafeguards, AStunnedEnemyKeepsItsOwnTagAfterAnEarlierDefeat) {
  PhysicsWorldScene& stage = startEmpty();
  std::vector<engine::Ref<engine::Node>> enemies;
  for (int x : {200, 480, 760}) enemies.push_back(stage.createEnemy(x, 100, false, false));
  const BodyRef blue = stage.createBlock(kBigSquare, 4, 200, 900, DataManager::kObjectSliceableCrushableBlock);
  const BodyRef red = stage.createBlock(kBigSquare, 4, 480, 900, DataManager::kObjectSliceableBlock);
  ASSERT_TRUE(blue && red);

  stage.collisionDetect(bodyOf(enemies[0]), *blue);
  ASSERT_EQ(stage.enemyCount, 2);
  // Two enemies are left, so a tag from the live count would name enemy 2.
  stage.collisionDetect(bodyOf(stage.capsulesOfEnemy[1]), *red);
  ASSERT_TRUE(stage.enemyStunned[1]);
  engine::PhysicsBody& stunned = bodyOf(enemies[1]);
  EXPECT_EQ(stunned.tag(), PhysicsWorldScene::enemyTagBase + 1);

  stage.collisionDetect(stunned, *blue);
  EXPECT_EQ(enemies[1]->getParent(), nullptr) << "the stunned enemy is the one defeated";
  EXPECT_NE(enemies[2]->getParent(), nullptr);
  EXPECT_EQ(stage.enemyCount, 1);
}

// Stage 3 with its lessons laid over it; a lesson stays up until the test
// dismisses it, as the player would.
class StageThreeLessons : public StageSafeguards {
 protected:
  void SetUp() override {
    StageSafeguards::SetUp();
    stageScreenHooks().showLesson = [this](PhysicsWorldScene&, StageLesson lesson) {
      lessons.push_back(lesson);
      return true;
    };
  }

  // The opening lesson dismissed and a first touch taken; then a red block
  // stuns the standing enemy, which brings up the follow-up lesson.
  PhysicsWorldScene& playUntilTheStunLesson(int cutLimit) {
    PhysicsWorldScene& stage = startEmpty(3, cutLimit);
    enemy = stage.createEnemy(480, 100, false, false);
    red = stage.createBlock(kBigSquare, 4, 480, 900, DataManager::kObjectSliceableBlock);
    data().isTutorialActive = false;
    swipe({100, 1500}, {120, 1500});
    EXPECT_FALSE(stage.isStagePaused());
    stage.collisionDetect(bodyOf(stage.capsulesOfEnemy[0]), *red);
    EXPECT_EQ(lessons.back(), StageLesson::RedStuns);
    EXPECT_TRUE(stage.tutorialPause);
    EXPECT_TRUE(stage.isStagePaused());
    return stage;
  }

  std::vector<StageLesson> lessons;
  engine::Ref<engine::Node> enemy;
  BodyRef red;
};

TEST_F(StageThreeLessons, PlayThatEndedDuringTheStunLessonWaitsForItsDismissalBeforeTheResult) {
  PhysicsWorldScene& stage = playUntilTheStunLesson(0);
  frames(600);  // longer than the longest wait for rest
  EXPECT_FALSE(stage.resultShown) << "nothing is stored while the lesson freezes the stage";
  EXPECT_EQ(stage.settleFrames, 0);
  EXPECT_EQ(UserStateDAO::getInstance()->getOneDataById(3, "cleared"), "0");

  data().isTutorialActive = false;
  frames(1);
  EXPECT_FALSE(stage.isStagePaused());
  EXPECT_FALSE(stage.tutorialPause);
  ASSERT_TRUE(runUntil([&] { return stage.resultShown; }, 600));
  EXPECT_TRUE(stage.isStagePaused());
}

TEST_F(StageThreeLessons, TheUpdateNeverResumesAStageUnderItsResult) {
  PhysicsWorldScene& stage = playUntilTheStunLesson(3);
  stage.resultShown = true;
  data().isTutorialActive = false;
  stage.update(engine::PhysicsWorld::kFrameSeconds);
  EXPECT_TRUE(stage.isStagePaused());
}

struct ReplayCase {
  const char* name;
  const char* storedCleared;
  const char* storedHighScore;
  int shownStarsOfStageTwoAfter;
};

class TutorialUnlocks : public StageSafeguards, public testing::WithParamInterface<ReplayCase> {};

TEST_P(TutorialUnlocks, OnlyAFirstClearOfStageOneReleasesStageTwo) {
  UserStateDAO& states = *UserStateDAO::getInstance();
  ASSERT_EQ(states.updateData(std::string("cleared = ") + GetParam().storedCleared +
                                  ", highScore = " + GetParam().storedHighScore,
                              "id = 1"),
            0);
  ASSERT_EQ(states.updateData("playable = 1, cleared = 1, highScore = 3", "id = 2"), 0);
  data().stageStates.assign(9, {});
  data().stageStates[1] = {1, 3};
  PhysicsWorldScene& stage = startEmpty(1);
  stage.clearLevel = 2;
  stage.showResult();
  EXPECT_EQ(states.getOneDataById(1, "highScore"), "2");
  EXPECT_EQ(data().stageStates[1].playable, 1);
  EXPECT_EQ(data().stageStates[1].highScore, GetParam().shownStarsOfStageTwoAfter);
  EXPECT_EQ(states.getOneDataById(2, "highScore"), "3") << "stored stars are never touched";
}

INSTANTIATE_TEST_SUITE_P(StageOne, TutorialUnlocks,
                         testing::Values(ReplayCase{"FirstClear", "0", "0", 0},
                                         ReplayCase{"BetterScoreLater", "1", "1", 3}),
                         [](const testing::TestParamInfo<ReplayCase>& info) { return info.param.name; });

TEST_F(StageSafeguards, ARetryAfterAResumedStageTakesItsSnapshotAndFreezeAgain) {
  insertStage(5, 3, fixtureText("blue-block-on-a-pillar.tmx"));
  data().isResumingFromPause = true;
  PhysicsWorldScene& resumed = start();
  EXPECT_TRUE(resumed.sliceableBodies[0]->isEnabled()) << "a resumed stage does not freeze";
  EXPECT_FALSE(data().isResumingFromPause) << "read once by the entry handler";

  // The result layer's retry builds the stage anew.
  engine::SceneStack::shared().clear();
  PhysicsWorldScene& retried = start();
  ASSERT_NE(&retried, &resumed);
  EXPECT_FALSE(retried.sliceableBodies[0]->isEnabled()) << "a new stage freezes for its first half second";
  frames(31);
  EXPECT_TRUE(retried.sliceableBodies[0]->isEnabled());
}

struct WorldSpeedCase {
  const char* name;
  float parameter;
  float speed;
};

class WorldSpeeds : public StageSafeguards, public testing::WithParamInterface<WorldSpeedCase> {};

TEST_P(WorldSpeeds, OnlyASpeedAboveZeroReplacesTheDefault) {
  data().setPhysicsParameter("worldSpeed", GetParam().parameter);
  PhysicsWorldScene& stage = startEmpty();
  EXPECT_FLOAT_EQ(stage.getPhysicsWorld().speed(), GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(Parameter, WorldSpeeds,
                         testing::Values(WorldSpeedCase{"MissingReadsZero", 0, 1}, WorldSpeedCase{"Negative", -2, 1},
                                         WorldSpeedCase{"Faster", 2.5f, 2.5f}),
                         [](const testing::TestParamInfo<WorldSpeedCase>& info) { return info.param.name; });

TEST_F(StageSafeguards, ACutBlocksBodyIsNotRemovedOrCountedAgain) {
  PhysicsWorldScene& stage = startEmpty();
  ASSERT_TRUE(stage.createBlock({{-200, 20}, {200, 20}, {200, -20}, {-200, -20}}, 4, 480, 400,
                                DataManager::kObjectUnSliceableBlock));
  const BodyRef block = stage.createBlock(kBigSquare, 4, 480, 460, DataManager::kObjectSliceableCrushableBlock);
  ASSERT_TRUE(block);
  frames(31);
  swipe({480, 600}, {480, 400});
  ASSERT_FALSE(block->isInWorld());
  ASSERT_EQ(stage.crushableCount, 2);
  // Whatever a body that left the world still reports is history, even a
  // place under the stage.
  block->setPosition({480, -50});
  frames(5);
  EXPECT_EQ(stage.crushableCount, 2) << "both blue pieces still lie on the shelf";
  EXPECT_FALSE(stage.playFinished);
  EXPECT_EQ(bodiesInWorld(stage.sliceableBodies), 2);
}

TEST_F(StageSafeguards, ACutBlocksBodyDoesNotKeepTheStageFromSettling) {
  PhysicsWorldScene& stage = startEmpty();
  const BodyRef block = stage.createBlock(kBigSquare, 4, 480, 900, DataManager::kObjectSliceableBlock);
  ASSERT_TRUE(block);
  StageTestAccess::stageHasSettled(stage);
  block->removeFromWorld();
  // Whatever a body that left the world still reports is history.
  block->setPosition({100, 100});
  EXPECT_TRUE(StageTestAccess::stageHasSettled(stage));
}

}  // namespace
}  // namespace game_test
