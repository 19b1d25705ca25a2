// A stage's result under injected faults: for every k, the k-th file
// operation of the result's writes fails (the file system under the cipher
// layer reports an I/O error). The stored progress is then the old or the
// complete new one, never a clear without the stages it releases, and the
// game starts on it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FaultyFileSystem.h"
#include "StageFixture.h"

namespace {

using game_test::StageFixture;
using game_test::fixtureText;

std::string describe(const std::map<std::string, std::vector<SQLiteDAO::Row>>& progress) {
  std::string text;
  for (const auto& [table, rows] : progress) {
    text += table + ":";
    for (const auto& row : rows) {
      text += " (";
      for (const auto& cell : row) text += cell + ",";
      text += ")";
    }
    text += "; ";
  }
  return text;
}

class ResultFaultTest : public StageFixture {
 protected:
  // The player's progress as stored.
  std::map<std::string, std::vector<SQLiteDAO::Row>> progress() {
    return {{"userstate", UserStateDAO::getInstance()->getAllDBData()},
            {"usersetting", UserSettingDAO::getInstance()->getAllDBData()}};
  }
  // Stage 3 cleared with two stars: its row, the tutorial's end and the
  // releases of stages 4 to 9, and the last played stage.
  void clearStageThree() {
    data().currentStage = 3;
    PhysicsWorldScene& stage = start();
    stage.clearLevel = 2;
    stage.showResult();
  }
};

TEST_F(ResultFaultTest, AFailedFileOperationLeavesTheOldOrTheWholeNewProgress) {
  insertStage(3, 3, fixtureText("floor-only.tmx"));
  const std::string kept = db_test::readBytes(dbPath());
  const auto before = progress();

  db_test::FaultyFileSystem files;
  files.arm(0);
  clearStageThree();
  const int operations = files.operations();
  files.disarm();
  const auto after = progress();
  ASSERT_NE(after, before);
  SCOPED_TRACE("before: " + describe(before) + "\nafter: " + describe(after));
  ASSERT_EQ(after.at("userstate").at(8).at(1), "1") << "stage 9 released";
  ASSERT_GT(operations, 5);

  for (int k = 1; k <= operations; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k) + " of " + std::to_string(operations) + " failed");
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path(), ignored);
    db_test::writeBytes(dbPath(), kept);
    {
      engine::LogCapture quiet;
      engine::SceneStack::shared().clear();
      files.arm(k);
      clearStageThree();
      files.disarm();
    }
    const auto now = progress();
    EXPECT_TRUE(now == before || now == after) << "a part of the result was stored: " << describe(now);
    delete DataManager::getInstance();
    data().initialize();
    EXPECT_TRUE(data().dbExists) << "the game does not start on it";
    if (HasFailure()) break;
  }
}

}  // namespace
