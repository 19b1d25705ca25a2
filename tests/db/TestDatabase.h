#pragma once
// A real encrypted database in a fresh temporary folder, for the tests of
// the table store and the game data. The folder becomes the writable
// directory; every table object is made anew (after the test, the objects
// are deleted again), so that each one points at this folder's file.

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeploymentSettings.h"
#include "TableObjects.h"
#include "engine/files/FileLocator.h"

namespace db_test {

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a database file with any key ("" for none), outside the table
// store: for files that the store must then cope with.
inline void runWithKey(const std::string& path, const std::string& key, const std::string& sql) {
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &connection), SQLITE_OK);
  if (!key.empty()) {
    ASSERT_EQ(sqlite3_key(connection, key.data(), static_cast<int>(key.size())), SQLITE_OK);
  }
  char* error = nullptr;
  int rc = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error);
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(connection);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

class TestDatabase : public ::testing::Test {
 public:
  // The folder and the table objects are made in the constructor, before
  // the members of a derived fixture take them from getInstance.
  TestDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cleavix-db-XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder = pattern;
    engine::FileLocator::shared().setWritableDirectory(folder);
    deleteAllTableObjects();
  }

  void SetUp() override {
    ASSERT_FALSE(folder.empty());
    for (SQLiteDAO* table : allTables()) ASSERT_EQ(table->dbPath, dbPath());
    describeAllTables();
  }

  void TearDown() override {
    deleteAllTableObjects();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void describeAllTables() {
    MasterDataDAO::getInstance()->initParam();
    StageDAO::getInstance()->initParam();
    ReviewStageDAO::getInstance()->initParam();
    AdTextDAO::getInstance()->initParam();
    PhysicsSettingDAO::getInstance()->initParam();
    MasterVersionDAO::getInstance()->initParam();
    SubVersionDAO::getInstance()->initParam();
    UserStateDAO::getInstance()->initParam();
    UserReviewStateDAO::getInstance()->initParam();
    UserSettingDAO::getInstance()->initParam();
    GameSettingDAO::getInstance()->initParam();
  }

  void createAllTables() {
    for (SQLiteDAO* table : allTables()) ASSERT_EQ(table->createTable(), 0) << table->tableName;
  }

  std::string dbPath() const { return folder + "/cleavix.db"; }
  std::string key() const { return settings::DATABASE_KEY; }

  std::vector<std::string> filesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder;
};

}  // namespace db_test
