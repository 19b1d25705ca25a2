// Writes of several table objects stored as one: seen by the reads inside,
// stored by the commit only, and all rolled back when one fails.

#include "db/TableTransaction.h"

#include <gtest/gtest.h>

#include <functional>

#include "TestDatabase.h"

namespace {

class TableTransactionTest : public db_test::TestDatabase {
 protected:
  void SetUp() override {
    TestDatabase::SetUp();
    ASSERT_EQ(userState.createTable(), 0);
    ASSERT_EQ(userSetting.createTable(), 0);
    ASSERT_EQ(userState.insertInitData(3), 0);
    ASSERT_EQ(userSetting.insertInitData(), 0);
  }
  std::string cleared(int id) { return userState.getOneDataById(id, "cleared"); }
  std::string lastPlayed() { return userSetting.getOneDataById(1, "lastPlayedStage"); }

  UserStateDAO& userState = *UserStateDAO::getInstance();
  UserSettingDAO& userSetting = *UserSettingDAO::getInstance();
};

TEST_F(TableTransactionTest, ReadsInsideSeeTheWritesAndTheCommitStoresThemAll) {
  {
    TableTransaction transaction(dbPath());
    ASSERT_TRUE(transaction.isOpen());
    ASSERT_EQ(userState.updateData("cleared = 1", "id = 2"), 0);
    EXPECT_EQ(userState.countDataBySentence("cleared = 1"), 1);
    ASSERT_EQ(userSetting.updateData("lastPlayedStage = 2", "id = 1"), 0);
    {
      TableTransaction joined(dbPath());
      EXPECT_TRUE(joined.isOpen());
      ASSERT_EQ(userState.insertInitDataForID(4), 0);
      EXPECT_EQ(joined.commit(), 0);
    }
    EXPECT_EQ(transaction.commit(), 0);
  }
  EXPECT_EQ(cleared(2), "1");
  EXPECT_EQ(lastPlayed(), "2");
  EXPECT_EQ(userState.countAllData(), 4);
}

TEST_F(TableTransactionTest, WithoutACommitNothingIsStored) {
  {
    TableTransaction transaction(dbPath());
    ASSERT_EQ(userState.updateData("cleared = 1", "id = 2"), 0);
    ASSERT_EQ(userSetting.updateData("lastPlayedStage = 2", "id = 1"), 0);
  }
  EXPECT_EQ(cleared(2), "0");
  EXPECT_EQ(lastPlayed(), "1");
}

TEST_F(TableTransactionTest, OneFailedWriteRollsBackTheOthers) {
  const std::vector<std::pair<const char*, std::function<int()>>> failures = {
      {"a statement SQLite refuses", [&] { return userSetting.updateData("noSuchColumn = 2", "id = 1"); }},
      {"a duplicate id", [&] { return userState.insertInitDataForID(1); }},
      {"rows of the wrong size", [&] {
         userState.rows = {{"9", "1"}};
         return userState.insertParseData();
       }},
  };
  for (const auto& [what, fail] : failures) {
    SCOPED_TRACE(what);
    TableTransaction transaction(dbPath());
    ASSERT_EQ(userState.updateData("cleared = 1", "id = 2"), 0);
    EXPECT_NE(fail(), 0);
    EXPECT_NE(transaction.commit(), 0);
    EXPECT_EQ(cleared(2), "0");
    EXPECT_EQ(userState.countAllData(), 3);
  }
}

TEST_F(TableTransactionTest, AFileThatCannotBeOpenedGivesNoTransaction) {
  TableTransaction transaction(folder + "/missing/cleavix.db");
  EXPECT_FALSE(transaction.isOpen());
  EXPECT_NE(transaction.commit(), 0);
  // The table objects go on with connections of their own.
  EXPECT_EQ(userState.updateData("cleared = 1", "id = 2"), 0);
  EXPECT_EQ(cleared(2), "1");
}

}  // namespace
