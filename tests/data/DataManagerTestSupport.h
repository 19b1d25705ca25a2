#pragma once
// A fresh DataManager over a real encrypted database in a temporary folder.

#include "TestDatabase.h"
#include "data/DataManager.h"

namespace data_test {

class DataManagerTest : public db_test::TestDatabase {
 public:
  void SetUp() override {
    TestDatabase::SetUp();
    delete DataManager::getInstance();
  }
  void TearDown() override {
    delete DataManager::getInstance();
    TestDatabase::TearDown();
  }

  DataManager& data() { return *DataManager::getInstance(); }

  // What a completed first start leaves: every table, the version rows, the
  // master rows and the player's first rows for `stages` normal stages.
  void makeInstalledDatabase(int stages, int bonusStages = 3) {
    createAllTables();
    MasterVersionDAO::getInstance()->rows = {{"1", "1.0.0", "0", "0", "0"}};
    ASSERT_EQ(MasterVersionDAO::getInstance()->insertParseData(), 0);
    SubVersionDAO::getInstance()->rows = {{"1", "0", "1"}, {"2", "0", "1"}, {"3", "0", "1"}, {"4", "0", "1"}, {"5", "0", "1"}};
    ASSERT_EQ(SubVersionDAO::getInstance()->insertParseData(), 0);
    MasterDataDAO::getInstance()->rows = {
        {"1", "tw", "fb", "review!", "share!", "banner!", "alert!", "push1", "push2", "push3", "7"}};
    ASSERT_EQ(MasterDataDAO::getInstance()->insertParseData(), 0);
    PhysicsSettingDAO::getInstance()->rows = {
        {"1", "0.35", "0.5", "1", "2", "3", "0.4", "0.2", "0.6", "0.1", "1.5", "1.25", "12"}};
    ASSERT_EQ(PhysicsSettingDAO::getInstance()->insertParseData(), 0);
    ASSERT_EQ(UserStateDAO::getInstance()->insertInitData(stages), 0);
    ASSERT_EQ(UserReviewStateDAO::getInstance()->insertInitData(bonusStages), 0);
    ASSERT_EQ(UserSettingDAO::getInstance()->insertInitData(), 0);
    ASSERT_EQ(GameSettingDAO::getInstance()->insertInitData(), 0);
  }

  // Marks stages cleared with a score, as the end of a stage writes them.
  void clear(std::initializer_list<int> stages, int highScore = 1) {
    for (int stage : stages)
      ASSERT_EQ(UserStateDAO::getInstance()->updateData(
                    "playable = 1, cleared = 1, highScore = " + std::to_string(highScore), "id = " + std::to_string(stage)),
                0);
  }
};

}  // namespace data_test
