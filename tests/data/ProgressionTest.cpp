// Progression rules: areas, releases, the load-time repair,
// and the version number.

#include <gtest/gtest.h>

#include "DataManagerTestSupport.h"

namespace {

using data_test::DataManagerTest;

// Checks how clears turn into playable stages. Stages come in areas of nine, and more than five
// clears in an area open the next one. The plain tests fill stageStates by hand, while the fixture
// tests store clears in a database, load them through initialize() and setVariousMessage(), and
// compare the memory with the userstate table. Area numbers follow (stage + 8) / 9 in whole
// numbers: 18 gives 2 and 19 gives 3.
TEST(Progression, AreaOfAStage) {
  const std::pair<int, int> cases[] = {{1, 1}, {9, 1}, {10, 2}, {18, 2}, {19, 3}, {90, 10}, {91, 11}, {99, 11}};
  for (auto [stage, area] : cases) EXPECT_EQ(DataManager::areaOfStage(stage), area) << "stage " << stage;
}

// Only the characters at positions 0, 2 and 4 count, weighted 100, 10 and 1. "1.2.3" gives 100 +
// 20 + 3, a fourth part is ignored, and "1.10.0" gives 100 + 10 - 2 = 108.
TEST(Progression, AppVersionStrToIntger) {
  const std::pair<const char*, int> cases[] = {
      {"1.2.3", 123}, {"2.0.1", 201}, {"1.0.0", 100}, {"1.0.2", 102},
      {"1.10.0", 108},  // position 4 is the point, worth '.' - '0' = -2
      {"1.2.3.4", 123},
      // Shorter names: a missing character reads as 0.
      {"", 0}, {"1", 100}, {"1.", 100}, {"1.2", 120}, {"1.2.", 120},
  };
  DataManager* data = DataManager::getInstance();
  for (auto [name, number] : cases) EXPECT_EQ(data->appVersionStrToIntger(name), number) << '"' << name << '"';
  delete data;
}

// The fields are in the order playable, highScore.
DataManager::stageDataStruct locked() { return {0, 0}; }

TEST(Progression, NextAreaReleaseOpensNineStagesWithinTheList) {
  DataManager& data = *DataManager::getInstance();
  // Every stage starts locked with a score of 2, so the loop can tell a released stage, whose
  // score goes back to 0, from one left alone.
  data.stageStates.assign(45, {0, 2});
  data.nextAreaRelease(2);
  for (size_t i = 0; i < 45; ++i) {
    // Area 2 is stages 10 to 18, at indexes 9 to 17.
    bool released = i >= 9 && i <= 17;
    EXPECT_EQ(data.stageStates[i].playable, released ? 1 : 0) << i;
    EXPECT_EQ(data.stageStates[i].highScore, released ? 0 : 2) << i;
  }
  // Areas past the end, or before the first, touch nothing.
  auto before = data.stageStates;
  // Forty-five stages make five areas: area 6 would begin at index 45, one past the end, and areas
  // 0 and -3 at negative indexes.
  data.nextAreaRelease(6);
  data.nextAreaRelease(0);
  data.nextAreaRelease(-3);
  ASSERT_EQ(data.stageStates.size(), 45u);
  for (size_t i = 0; i < 45; ++i) EXPECT_EQ(data.stageStates[i].playable, before[i].playable) << i;

  // A last area with fewer than nine stages.
  data.stageStates.assign(12, locked());
  // Of stages 10 to 18 only 10 to 12 exist; the release must stop at the end of the list and not
  // enlarge it.
  data.nextAreaRelease(2);
  EXPECT_EQ(data.stageStates.size(), 12u);
  EXPECT_EQ(data.stageStates[11].playable, 1);
  EXPECT_EQ(data.stageStates[8].playable, 0);
  // No fixture cleans up here, so the manager is deleted by hand to keep these stages out of the
  // next test.
  delete &data;
}

TEST(Progression, StageReleaseSkipsStagesBeyondTheList) {
  DataManager& data = *DataManager::getInstance();
  // Fewer than nine stages: the tutorial's releases of stages 4 to 9.
  data.stageStates.assign(5, {0, 1});
  // Stages 6 to 9 lie past the five elements, and 0 and -1 would index before the first. Stage 1
  // is left out and so stays locked.
  for (int stage : {2, 3, 4, 5, 6, 7, 8, 9, 0, -1}) data.stageRelease(stage);
  ASSERT_EQ(data.stageStates.size(), 5u);
  EXPECT_EQ(data.stageStates[0].playable, 0);
  for (size_t i = 1; i < 5; ++i) {
    EXPECT_EQ(data.stageStates[i].playable, 1) << i;
    EXPECT_EQ(data.stageStates[i].highScore, 0) << i;
  }
  delete &data;
}

struct LoadReleaseCase {
  const char* what;
  int stages;
  std::vector<int> cleared;
  std::vector<int> playableAfter;  // stage numbers; all others locked
};

// Both ends are included, and a first above last gives an empty list.
std::vector<int> range(int first, int last) {
  std::vector<int> stages;
  for (int s = first; s <= last; ++s) stages.push_back(s);
  return stages;
}

// The result is compared with stages collected in ascending order, so the lower range has to be
// passed first.
std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(DataManagerTest, AreasMissedByAnEarlierVersionOpenAtLoad) {
  // Stages count as open here beyond the next area too: in the last case area 2's own stages 16 to
  // 18 open with 19 to 21, although area 1 has no clears. With 45 stages, area 5 has no successor
  // and its stages 43 to 45 stay locked.
  const LoadReleaseCase cases[] = {
      {"six of area 1 cleared without the release: area 2 opens", 27, {1, 2, 3, 4, 5, 6}, range(1, 18)},
      {"five cleared: no area opens, the tutorial's stages stay open", 27, {1, 2, 3, 4, 5}, range(1, 9)},
      {"area 2 already has clears above five: no change but the tutorial's stages", 27,
       join(range(1, 6), range(10, 15)), range(1, 27)},
      {"area 5 of five areas: there is no area 6", 45, join(range(1, 6), range(37, 42)),
       join(range(1, 18), range(37, 42))},
      {"more than ninety stages: area 11 opens too", 99, join(range(1, 6), range(82, 87)),
       join(join(range(1, 18), range(82, 87)), range(88, 99))},
      {"a last area of three stages", 21, range(10, 15), range(10, 21)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dbPath());
    delete DataManager::getInstance();
    describeAllTables();
    makeInstalledDatabase(c.stages);
    // The fresh table has stage 1 playable; make every stage as the case says.
    ASSERT_EQ(UserStateDAO::getInstance()->updateData("playable = 0", "id = 1"), 0);
    for (int stage : c.cleared) clear({stage});

    data().initialize();
    data().setVariousMessage();
    ASSERT_EQ(data().stageStates.size(), static_cast<size_t>(c.stages));
    // Rounds up so that a short last area counts: 21 stages give 29 / 9 = 3 areas.
    EXPECT_EQ(data().areaClearCount.size(), static_cast<size_t>((c.stages + 8) / 9));
    std::vector<int> playableInMemory, playableInTable;
    for (int stage = 1; stage <= c.stages; ++stage) {
      // Memory and table are collected separately because a release must reach both; one kept only
      // in memory would be lost at the next start.
      if (data().stageStates[stage - 1].playable == 1) playableInMemory.push_back(stage);
      if (UserStateDAO::getInstance()->getOneDataById(stage, "playable") == "1") playableInTable.push_back(stage);
    }
    EXPECT_EQ(playableInMemory, c.playableAfter);
    EXPECT_EQ(playableInTable, c.playableAfter);
    // A release keeps the scores of stages that were already playable.
    for (int stage : c.cleared) EXPECT_EQ(data().stageStates[stage - 1].highScore, 1) << stage;
  }
}

// An earlier version killed between storing a clear and the release it
// implies left the next stage locked for good (clearing the stage again
// does not release anything): the start releases it.
TEST_F(DataManagerTest, TutorialReleasesMissedByAnInterruptedClearOpenAtLoad) {
  // With at most three clears, the rule of more than five never applies, so whatever opens here
  // comes from the tutorial's releases alone.
  struct Case {
    const char* what;
    std::vector<int> cleared;   // each playable, all others locked
    std::vector<int> playableAfter;
    bool tutorialFinished;
  };
  const Case cases[] = {
      {"stage 1 cleared, stage 2 locked", {1}, {1, 2}, false},
      {"stage 2 cleared, stage 3 locked", {1, 2}, {1, 2, 3}, false},
      {"stage 3 cleared, the tutorial not finished", {1, 2, 3}, range(1, 9), true},
      {"nothing cleared: nothing opens", {}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dbPath());
    delete DataManager::getInstance();
    describeAllTables();
    makeInstalledDatabase(18);
    // Locks stage 1 again, which a fresh table has playable; the case without clears therefore
    // expects no playable stage at all.
    ASSERT_EQ(UserStateDAO::getInstance()->updateData("playable = 0", "id = 1"), 0);
    for (int stage : c.cleared) clear({stage});

    data().initialize();
    data().setVariousMessage();
    std::vector<int> playableInMemory, playableInTable;
    for (int stage = 1; stage <= 18; ++stage) {
      if (data().stageStates[stage - 1].playable == 1) playableInMemory.push_back(stage);
      if (UserStateDAO::getInstance()->getOneDataById(stage, "playable") == "1") playableInTable.push_back(stage);
    }
    EXPECT_EQ(playableInMemory, c.playableAfter);
    EXPECT_EQ(playableInTable, c.playableAfter);
    // Clearing stage 3 also ends the tutorial, so the load must repair the stored flag as well as
    // the one in memory.
    EXPECT_EQ(UserSettingDAO::getInstance()->getOneDataById(1, "isTutorialFinished"), c.tutorialFinished ? "1" : "0");
    EXPECT_EQ(data().isTutorialNeeded, !c.tutorialFinished);
    for (int stage : c.cleared) EXPECT_EQ(data().stageStates[stage - 1].highScore, 1) << stage;
  }
}

TEST_F(DataManagerTest, FirstAreaClearedNeedsMoreThanFiveScores) {
  makeInstalledDatabase(18);
  clear({1, 2, 3, 4, 5});
  data().initialize();
  data().setVariousMessage();
  EXPECT_FALSE(data().isFirstAreaCleared);
  // The sixth clear passes the limit of five, and any stage of the area will do. The same manager
  // loads again, so stageStates must be refilled rather than appended to, which would give 36
  // elements.
  clear({9});
  data().setVariousMessage();
  EXPECT_TRUE(data().isFirstAreaCleared);
  EXPECT_EQ(data().stageStates.size(), 18u) << "one element per row, also when loaded again";
}

TEST_F(DataManagerTest, ABadHighScoreCellReadsAsZero) {
  makeInstalledDatabase(9);
  // SQLite keeps text that is not a number even in an integer column, so such a cell can really
  // reach the load. Read as 0, it does not count as a clear of area 1.
  ASSERT_EQ(UserStateDAO::getInstance()->updateData("highScore = 'three'", "id = 1"), 0);
  data().initialize();
  data().setVariousMessage();
  ASSERT_EQ(data().stageStates.size(), 9u);
  EXPECT_EQ(data().stageStates[0].highScore, 0);
  EXPECT_EQ(data().areaClearCount.at(1), 0);
}

}  // namespace
