// DataManager: initialize, setVariousMessage, the physics
// parameters and the master-table helpers, on a real encrypted file.

#include "data/DataManager.h"

#include <gtest/gtest.h>

#include "DataManagerTestSupport.h"
#include "engine/core/Log.h"
#include "ui/SoundManager.h"

namespace {

using data_test::DataManagerTest;

// Follows a launch through DataManager: a database is put in place, initialize() registers the
// tables, sets the built-in texts and decides dbExists, and setVariousMessage() then copies stored
// rows into the manager's fields. The manager is a singleton, so a second launch inside one test
// needs it deleted and asked for again. The tests write rows through the table objects, past the
// manager, and then look at what it took over. Absent tables, absent rows and cells that hold no
// number are covered along with complete data.
TEST_F(DataManagerTest, IsASingletonThatCanBeMadeAnew) {
  DataManager* first = DataManager::getInstance();
  EXPECT_EQ(DataManager::getInstance(), first);
  first->currentStage = 5;
  delete first;
  EXPECT_EQ(DataManager::getInstance()->currentStage, 0);
}

TEST_F(DataManagerTest, InitializeRegistersTheEightTablesAndDescribesAllEleven) {
  data().initialize();
  // Keys are table names, which need not resemble the class: MasterDataDAO is found under
  // "gamemaster". The game setting, user setting and user review state tables are not in the map.
  const std::pair<const char*, SQLiteDAO*> expected[] = {
      {"adtext", AdTextDAO::getInstance()},           {"gamemaster", MasterDataDAO::getInstance()},
      {"masterversion", MasterVersionDAO::getInstance()}, {"physicssetting", PhysicsSettingDAO::getInstance()},
      {"reviewstage", ReviewStageDAO::getInstance()}, {"stage", StageDAO::getInstance()},
      {"subversion", SubVersionDAO::getInstance()},   {"userstate", UserStateDAO::getInstance()},
  };
  // The size check catches an extra entry, which the loop below would not notice because it looks
  // up expected names only.
  ASSERT_EQ(data().tableMap.size(), 8u);
  for (const auto& [name, table] : expected) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(data().tableMap.count(name));
    EXPECT_EQ(data().tableMap.at(name), table);
    EXPECT_EQ(table->tableName, name);
  }
  // Goes over every table, not just the mapped ones, since a table outside the map needs its
  // columns described too.
  for (SQLiteDAO* table : db_test::allTables()) EXPECT_GT(table->columnCount, 0) << table->tableName;
  EXPECT_TRUE(data().isTutorialNeeded);
  EXPECT_FALSE(data().isMasterUpdateNeeded);
}

// These texts apply until setVariousMessage() finds a gamemaster row to replace them; no database
// exists in this test.
TEST_F(DataManagerTest, InitializeAssignsTheBuiltInTexts) {
  data().initialize();
  EXPECT_EQ(data().reviewStr, "レビューしてあたらしいステージを解放しよう！");
  EXPECT_EQ(data().shareStr, "切ろうぜ!!! #TROVA");
  EXPECT_EQ(data().imageInsertStr, "石を切って敵を倒せ");
  EXPECT_EQ(data().areaAlertStr, "ステージクリアで次のエリアが解放されるよ！");
  EXPECT_EQ(data().localPushStr1, "さぁ切ろうぜ!!!!");
  // "(", U+00B4, U+30FB, U+03C9, U+30FB, U+FF40, ")" in UTF-8.
  EXPECT_EQ(data().localPushStr2, "(\xC2\xB4\xE3\x83\xBB\xCF\x89\xE3\x83\xBB\xEF\xBD\x80)");
  // Four groups "(", U+0302, "◎", ")", U+0302, "-" separated by single blanks.
  const std::string group = "(\xCC\x82\xE2\x97\x8E)\xCC\x82-";
  EXPECT_EQ(data().localPushStr3, group + " " + group + " " + group + " " + group);
}

// The builder is a plain function pointer, so the lambdas cannot capture and get the fixture as an
// argument. A failed ASSERT inside one leaves only that lambda; the case still goes on to its
// expectation.
struct ExistsCase {
  const char* what;
  void (*make)(DataManagerTest&);
  bool dbExists;
};

// Both conditions must hold: a masterversion row and all five subversion rows. Four subversion
// rows already count as no database, so an installation broken off halfway is not taken for a
// finished one.
TEST_F(DataManagerTest, TheDatabaseExistsOnlyWithItsVersionRows) {
  const ExistsCase cases[] = {
      {"no file", [](DataManagerTest&) {}, false},
      {"installed", [](DataManagerTest& t) { t.makeInstalledDatabase(9); }, true},
      {"tables without rows (first start killed, or an empty version body)",
       [](DataManagerTest& t) { t.createAllTables(); }, false},
      {"masterversion row but only four subversion rows",
       [](DataManagerTest& t) {
         t.makeInstalledDatabase(9);
         // createTable() on an existing table leaves it empty, so the five installed rows give way
         // to the four inserted next.
         ASSERT_EQ(SubVersionDAO::getInstance()->createTable(), 0);
         SubVersionDAO::getInstance()->rows = {{"1", "0", "1"}, {"2", "0", "1"}, {"3", "0", "1"}, {"4", "0", "1"}};
         ASSERT_EQ(SubVersionDAO::getInstance()->insertParseData(), 0);
       },
       false},
      {"subversion rows but no masterversion row",
       [](DataManagerTest& t) {
         t.makeInstalledDatabase(9);
         ASSERT_EQ(MasterVersionDAO::getInstance()->createTable(), 0);
       },
       false},
      {"no masterversion table",
       [](DataManagerTest& t) {
         t.makeInstalledDatabase(9);
         ASSERT_EQ(MasterVersionDAO::getInstance()->dropTable(), 0);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case is a launch of its own: without removing the file and the manager, tables or a
    // dbExists value from the case before would carry over.
    std::filesystem::remove(dbPath());
    delete DataManager::getInstance();
    describeAllTables();
    c.make(*this);
    data().initialize();
    EXPECT_EQ(data().dbExists, c.dbExists);
  }
}

TEST_F(DataManagerTest, TheWeakFlagComesFromTheStoredVersionRow) {
  makeInstalledDatabase(9);
  data().initialize();
  EXPECT_FALSE(data().appWeakReqFlag);
  ASSERT_EQ(MasterVersionDAO::getInstance()->updateData("appWeakReqFlag = 1", "id = 1"), 0);
  // The flag is read during initialize(), so the changed row is seen only by a new manager that
  // initializes again.
  delete DataManager::getInstance();
  data().initialize();
  EXPECT_TRUE(data().appWeakReqFlag);
}

TEST_F(DataManagerTest, AnUnreadableDatabaseIsSetAsideAtLaunch) {
  // A file written under another key cannot be decrypted with the game's own, which makes it
  // unreadable without damaging a byte.
  db_test::runWithKey(dbPath(), "otherkey", "CREATE TABLE masterversion (id INTEGER PRIMARY KEY NOT NULL);");
  // Taken before initialize(), which moves the file to another name; the comparison below shows
  // that the player's data survives unchanged.
  std::string original = db_test::readBytes(dbPath());
  engine::LogCapture log;
  data().initialize();
  EXPECT_FALSE(data().dbExists);
  EXPECT_EQ(log.lines().size(), 1u);
  bool kept = false;
  for (const auto& name : filesInFolder())
    if (name.starts_with("cleavix.db.unreadable-")) kept = db_test::readBytes(folder + "/" + name) == original;
  EXPECT_TRUE(kept);
  // The launch can now create its tables.
  EXPECT_EQ(DataManager::createTable(), 0);
  EXPECT_EQ(MasterVersionDAO::getInstance()->createTable(), 0);
}

TEST_F(DataManagerTest, SetVariousMessageLoadsTextsSwitchesTuningAndProgress) {
  // Twenty stages make three areas, the last with stages 19 and 20 only.
  makeInstalledDatabase(20);
  ASSERT_EQ(GameSettingDAO::getInstance()->updateData("isNotificationOn = 0", "id = 1"), 0);
  ASSERT_EQ(UserSettingDAO::getInstance()->updateData("lastPlayedStage = 4, isTutorialFinished = 1, isReviewDone = 1", "id = 1"), 0);
  clear({1, 2}, 3);
  clear({3});
  data().initialize();
  // Set to true beforehand so that the check below proves the load resets it.
  data().isBonusMode = true;
  data().setVariousMessage();

  EXPECT_EQ(data().reviewStr, "review!");
  EXPECT_EQ(data().shareStr, "share!");
  EXPECT_EQ(data().imageInsertStr, "banner!");
  EXPECT_EQ(data().areaAlertStr, "alert!");
  EXPECT_EQ(data().localPushStr1, "push1");
  EXPECT_EQ(data().localPushStr2, "push2");
  EXPECT_EQ(data().localPushStr3, "push3");
  EXPECT_EQ(data().displayAdInterval, 7);
  EXPECT_FALSE(data().isNotificationOn);
  EXPECT_EQ(data().lastPlayedStage, 4);
  EXPECT_FALSE(data().isTutorialNeeded);
  EXPECT_TRUE(data().isReviewDone);
  EXPECT_FALSE(data().isBonusMode);

  // All twelve values in the stored row differ, so two columns read in the wrong order would show
  // up.
  const std::pair<const char*, float> tuning[] = {
      {"enemyFriction", 0.35f},  {"enemyRestitution", 0.5f}, {"enemyDensity", 1},   {"enemyLongitudinalMovement", 2},
      {"enemyCrosswiseMovement", 3}, {"floorFriction", 0.4f}, {"floorRestitution", 0.2f}, {"blockFriction", 0.6f},
      {"blockRestitution", 0.1f}, {"blockDensity", 1.5f},    {"worldSpeed", 1.25f}, {"cutEffect", 12},
  };
  for (auto [name, value] : tuning) EXPECT_FLOAT_EQ(data().getPhysicsParameter(name), value) << name;

  // Stage n sits at index n - 1, so index 2 is stage 3, cleared with the default score of 1.
  ASSERT_EQ(data().stageStates.size(), 20u);
  EXPECT_EQ(data().stageStates[0].highScore, 3);
  EXPECT_EQ(data().stageStates[2].highScore, 1);
  EXPECT_EQ(data().stageStates[2].playable, 1);
  // Stage 3's clear implies the tutorial's release of stages 4 to 9.
  EXPECT_EQ(data().stageStates[3].playable, 1);
  EXPECT_EQ(data().stageStates[3].highScore, 0);
  EXPECT_EQ(data().stageStates[9].playable, 0);
  // Areas without a clear still get an entry of 0. Three clears in area 1 are too few to open area
  // 2, which is why stage 10, at index 9, stays locked above.
  EXPECT_EQ(data().areaClearCount, (std::map<int, int>{{1, 3}, {2, 0}, {3, 0}}));
  EXPECT_FALSE(data().isFirstAreaCleared);
}

TEST_F(DataManagerTest, TheSoundSwitchesGoToTheSoundManager) {
  makeInstalledDatabase(9);
  data().initialize();
  SoundManager& sound = *SoundManager::getInstance();
  const std::tuple<const char*, bool, bool> cases[] = {
      {"isBgmOn = 1, isSeOn = 1", true, true},
      {"isBgmOn = 0, isSeOn = 1", false, true},
      {"isBgmOn = 1, isSeOn = 0", true, false},
      {"isBgmOn = 0, isSeOn = 0", false, false},
  };
  for (const auto& [assignments, music, effects] : cases) {
    SCOPED_TRACE(assignments);
    ASSERT_EQ(GameSettingDAO::getInstance()->updateData(assignments, "id = 1"), 0);
    // Both switches start at the opposite of the expected value; otherwise a load that never
    // touched them could pass.
    sound.bgmSwitch = !music;
    sound.seSwitch = !effects;
    data().setVariousMessage();
    EXPECT_EQ(sound.bgmSwitch, music);
    EXPECT_EQ(sound.seSwitch, effects);
  }
}

TEST_F(DataManagerTest, TheTutorialIsNeededUntilItsRowSaysFinished) {
  makeInstalledDatabase(9);
  data().initialize();
  data().setVariousMessage();
  EXPECT_TRUE(data().isTutorialNeeded);
  EXPECT_FALSE(data().isReviewDone);
  EXPECT_EQ(data().lastPlayedStage, 1);
  EXPECT_TRUE(data().isNotificationOn);
}

// The tables exist but are empty, so each read comes back without a row. Built-in texts and values
// already in memory must survive that, here a lastPlayedStage of 3 set after initialize().
TEST_F(DataManagerTest, MissingRowsKeepTheCurrentValues) {
  createAllTables();
  data().initialize();
  data().lastPlayedStage = 3;
  data().setVariousMessage();
  EXPECT_EQ(data().reviewStr, "レビューしてあたらしいステージを解放しよう！");
  EXPECT_EQ(data().displayAdInterval, 0);
  EXPECT_EQ(data().lastPlayedStage, 3);
  EXPECT_TRUE(data().stageStates.empty());
  EXPECT_TRUE(data().areaClearCount.empty());
  EXPECT_FALSE(data().isFirstAreaCleared);
  EXPECT_FLOAT_EQ(data().getPhysicsParameter("cutEffect"), 0);
}

TEST_F(DataManagerTest, BadCellsReadAsZeroInsteadOfEndingTheProcess) {
  makeInstalledDatabase(9);
  // A master sheet can deliver anything into a text column.
  ASSERT_EQ(MasterDataDAO::getInstance()->createTable(), 0);
  // The last column is the ad interval; "oops" has no leading digits and so reads as 0.
  MasterDataDAO::getInstance()->rows = {{"1", "", "", "r", "s", "i", "a", "1", "2", "3", "oops"}};
  ASSERT_EQ(MasterDataDAO::getInstance()->insertParseData(), 0);
  ASSERT_EQ(MasterVersionDAO::getInstance()->createTable(), 0);
  ASSERT_EQ(MasterVersionDAO::getInstance()->insertData("id, version, appWeakReqFlag, appStrongReqFlag, forceUpdate",
                                                         "1, 1.0, 'yes', 0, 0"),
            0);
  data().initialize();
  // dbExists depends on the rows being there, not on their cells being readable, so 'yes' in the
  // weak flag still leaves an existing database with the flag off.
  EXPECT_TRUE(data().dbExists);
  EXPECT_FALSE(data().appWeakReqFlag);
  data().setVariousMessage();
  EXPECT_EQ(data().displayAdInterval, 0);
}

// initialize() is skipped on purpose. The texts are reached through tableMap, which is still
// empty, while the nine stage rows load without it.
TEST_F(DataManagerTest, SetVariousMessageWithoutTheTableMapLeavesTheTexts) {
  makeInstalledDatabase(9);
  data().setVariousMessage();
  EXPECT_TRUE(data().reviewStr.empty()) << "no table map yet";
  EXPECT_EQ(data().stageStates.size(), 9u);
}

TEST_F(DataManagerTest, PhysicsParameters) {
  data().initialize();
  EXPECT_FLOAT_EQ(data().getPhysicsParameter("cutEffect"), 0) << "before setVariousMessage";
  // Reading has a side effect: an unknown name is inserted with 0, so count() after a read does
  // not tell whether the value was ever set.
  EXPECT_EQ(data().physicsParameters.count("cutEffect"), 1u) << "a read stores 0 under the name";
  data().setPhysicsParameter("worldSpeed", 2.5f);
  data().setPhysicsParameter("worldSpeed", 1.5f);
  EXPECT_FLOAT_EQ(data().getPhysicsParameter("worldSpeed"), 1.5f);
  EXPECT_FLOAT_EQ(data().getPhysicsParameter("neverStored"), 0);

  // The database appears only after initialize(); the tuning is read at the time of
  // setVariousMessage(), and its 12 replaces the 0 stored by the earlier read.
  makeInstalledDatabase(9);
  data().setVariousMessage();
  EXPECT_FLOAT_EQ(data().getPhysicsParameter("cutEffect"), 12) << "after setVariousMessage";
}

TEST_F(DataManagerTest, CreateAndDropTableEmptyTheFiveMasterTables) {
  makeInstalledDatabase(9);
  // makeInstalledDatabase() puts no row into the stage table, so one is added to make its emptying
  // visible.
  StageDAO::getInstance()->rows = {{"1", "easy", "1", "1", "1", "<map/>"}};
  ASSERT_EQ(StageDAO::getInstance()->insertParseData(), 0);
  data().initialize();
  EXPECT_EQ(DataManager::createTable(), 0);
  // The casts give the list one common element type; the five getInstance() calls return pointers
  // to different classes.
  for (SQLiteDAO* table : {static_cast<SQLiteDAO*>(MasterDataDAO::getInstance()),
                           static_cast<SQLiteDAO*>(StageDAO::getInstance()),
                           static_cast<SQLiteDAO*>(ReviewStageDAO::getInstance()),
                           static_cast<SQLiteDAO*>(AdTextDAO::getInstance()),
                           static_cast<SQLiteDAO*>(PhysicsSettingDAO::getInstance())}) {
    EXPECT_TRUE(table->isDBExist()) << table->tableName;
    EXPECT_EQ(table->countAllData(), 0) << table->tableName;
  }
  EXPECT_EQ(UserStateDAO::getInstance()->countAllData(), 9) << "the player's tables stay";
  EXPECT_EQ(DataManager::dropTable(), 0);
  EXPECT_FALSE(StageDAO::getInstance()->isDBExist());
  EXPECT_FALSE(PhysicsSettingDAO::getInstance()->isDBExist());
  EXPECT_TRUE(MasterVersionDAO::getInstance()->isDBExist());
  // Dropping twice must also report 0, so callers need not check whether the tables exist.
  EXPECT_EQ(DataManager::dropTable(), 0) << "nothing left to drop";
}

}  // namespace
