// The process killed (SIGKILL) at each statement of a stage's end, then
// started again: the player's progress is the old or the new, never a
// mixture, and every release that the new one implies is there.
//
// The stage is built once; a forked child stands for the game at the end of
// the stage and kills itself at its n-th statement event. The parent then
// starts as the game does (the game data set up, the progress loaded) and
// compares the player's tables with those of a start after no clear and
// after a clear left alone.

#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "FolderSnapshot.h"
#include "StageFixture.h"
#include "StatementKill.h"
#include "db/CellText.h"
#include "db/ReviewStageDAO.h"

namespace game_test {
namespace {

struct PlayerTables {
  std::vector<SQLiteDAO::Row> stages, bonusStages, settings;
  bool operator==(const PlayerTables&) const = default;
};

PlayerTables playerTables() {
  return {UserStateDAO::getInstance()->getAllDBData(), UserReviewStateDAO::getInstance()->getAllDBData(),
          UserSettingDAO::getInstance()->getAllDBData()};
}

struct ResultCase {
  const char* what;
  int stage;
  bool bonus;
  bool tutorialNeeded;
  int stageCount;
  std::vector<int> clearedBefore;  // normal stages, each also playable
  std::vector<int> releasedByIt;   // normal stages the clear makes playable
  bool endsTutorial;
};

class ResultKillTest : public StageFixture, public ::testing::WithParamInterface<ResultCase> {
 protected:
  // A start: the game data made anew, the progress loaded from the file.
  PlayerTables startAgain() {
    delete DataManager::getInstance();
    data().initialize();
    data().setVariousMessage();
    return playerTables();
  }

  // Ends the stage in a child killed at statement event `killAt` (0: never);
  // the child's number of statement events, or -1 when it was killed.
  int endStageInChild(PhysicsWorldScene& stage, int killAt) {
    const ResultCase& c = GetParam();
    const pid_t child = fork();
    if (child == 0) {
      // What the start of the stage found, as startAgain made the data anew.
      data().setVariousMessage();
      data().currentStage = c.stage;
      data().isBonusMode = c.bonus;
      data().isTutorialNeeded = c.tutorialNeeded;
      db_test::killAtStatementEvent(killAt);
      stage.showResult();
      _exit(std::min(db_test::statementEventsSeen(), 255));
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  }
};

TEST_P(ResultKillTest, KilledAtAnyStatementTheNextStartFindsOldOrNewProgressWithItsReleases) {
  const ResultCase& c = GetParam();
  for (int id = 10; id <= c.stageCount; ++id) ASSERT_EQ(UserStateDAO::getInstance()->insertInitDataForID(id), 0);
  for (int id : c.clearedBefore) clear({id});
  for (int id = 1; id <= c.stage && !c.bonus; ++id)
    UserStateDAO::getInstance()->updateData("playable = 1", "id = " + std::to_string(id));
  UserSettingDAO::getInstance()->updateData(
      std::string("lastPlayedStage = 7, isTutorialFinished = ") + (c.tutorialNeeded ? "0" : "1"), "id = 1");

  data().currentStage = c.stage;
  data().isBonusMode = c.bonus;
  const std::string map = fixtureText("blue-block-on-a-pillar.tmx");
  if (c.bonus) {
    ReviewStageDAO::getInstance()->rows = {{std::to_string(c.stage), "easy", "2", "60", "30", map}};
    ASSERT_EQ(ReviewStageDAO::getInstance()->insertParseData(), 0);
  } else {
    insertStage(c.stage, 2, map);
  }
  PhysicsWorldScene& stage = start();
  stage.clearLevel = 2;
  const test_support::FolderSnapshot beforeTheEnd(folder);

  const PlayerTables oldProgress = startAgain();
  beforeTheEnd.restore();
  const int events = endStageInChild(stage, 0);
  ASSERT_GT(events, 0);
  ASSERT_LT(events, 255);
  const PlayerTables newProgress = startAgain();
  ASSERT_NE(newProgress, oldProgress);
  EXPECT_EQ(data().lastPlayedStage, c.stage);
  for (int released : c.releasedByIt)
    EXPECT_EQ(cell::leadingInt(UserStateDAO::getInstance()->getOneDataById(released, "playable")), 1) << released;
  EXPECT_EQ(UserSettingDAO::getInstance()->getOneDataById(1, "isTutorialFinished"), c.endsTutorial || !c.tutorialNeeded ? "1" : "0");

  int sawOld = 0, sawNew = 0;
  for (int killAt = 1; killAt <= events; ++killAt) {
    SCOPED_TRACE("killed at statement event " + std::to_string(killAt) + " of " + std::to_string(events));
    beforeTheEnd.restore();
    ASSERT_EQ(endStageInChild(stage, killAt), -1);
    const PlayerTables after = startAgain();
    if (after == oldProgress) ++sawOld;
    else if (after == newProgress) ++sawNew;
    else ADD_FAILURE() << "neither the old progress nor the new";
  }
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

std::vector<int> stages(int first, int last) {
  std::vector<int> list;
  for (int s = first; s <= last; ++s) list.push_back(s);
  return list;
}

INSTANTIATE_TEST_SUITE_P(
    ClearsWithReleases, ResultKillTest,
    ::testing::Values(ResultCase{"stage1", 1, false, true, 9, {}, {2}, false},
                      ResultCase{"stage3", 3, false, true, 9, {1, 2}, stages(4, 9), true},
                      ResultCase{"sixthOfArea1", 6, false, false, 18, {1, 2, 3, 4, 5}, stages(10, 18), false},
                      ResultCase{"bonusStage", 2, true, false, 9, {1}, {}, false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace game_test
