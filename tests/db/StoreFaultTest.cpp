// The store under injected faults: for every k, the k-th file operation of a
// start with a master update fails (the file system under the cipher layer
// reports an I/O error). Afterwards the game starts; the master tables hold
// the old data or the new, never a mixture of the two; and unless the stored
// versions say the update is complete (and then it is), the next start
// fetches it again and ends with exactly what an undisturbed update leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DataManagerTestSupport.h"
#include "FaultyFileSystem.h"
#include "MasterDocuments.h"
#include "data/MasterSyncRoutes.h"
#include "engine/core/Log.h"
#include "engine/net/WebFetcher.h"

namespace {

namespace documents = master_documents;

engine::WebResponse answer(std::string body) { return {true, 200, std::move(body), ""}; }

// Every row of every table, by table name.
using Contents = std::map<std::string, std::vector<SQLiteDAO::Row>>;

// Which tables hold the old data, which the new, and which neither.
std::string mixture(const Contents& now, const Contents& before, const Contents& after) {
  std::string text;
  for (const auto& [table, rows] : now)
    text += table + (rows == before.at(table) ? (rows == after.at(table) ? ": same" : ": old") : rows == after.at(table) ? ": new" : ": neither") + "; ";
  return text;
}

class StoreFaultTest : public data_test::DataManagerTest {
 public:
  void SetUp() override {
    DataManagerTest::SetUp();
    setMasterSyncRoutes({});
  }

  // A start as GameApplication makes it.
  void launch() {
    db_test::deleteAllTableObjects();
    describeAllTables();
    delete DataManager::getInstance();
    data().initialize();
    data().appVersion = data().appVersionStrToIntger("1.0.0");
    if (!data().dbExists) createAllTables();
  }

  void update(int stages, double subVersion) {
    documents::VersionOptions version;
    version.subVersions.assign(5, subVersion);
    data().confirmMasterVersion(nullptr, answer(documents::versionDocument(version)));
    documents::MasterOptions master;
    master.stages = stages;
    data().setMasterData(nullptr, answer(documents::masterDocument(master)));
  }

  Contents contents() {
    launch();
    Contents all;
    for (SQLiteDAO* table : db_test::allTables()) all[table->tableName] = table->getAllDBData();
    return all;
  }

  // The database file as it is now, to go back to before each fault.
  void keep() { kept_ = db_test::readBytes(dbPath()); }
  void restore() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      std::filesystem::remove(entry.path(), ignored);
    db_test::writeBytes(dbPath(), kept_);
  }

 private:
  std::string kept_;
};

TEST_F(StoreFaultTest, AFailedFileOperationDuringAMasterUpdateLeavesDataThatTheNextStartCompletes) {
  launch();
  update(9, 1);
  ASSERT_EQ(StageDAO::getInstance()->countAllData(), 9);
  keep();
  const Contents before = contents();

  db_test::FaultyFileSystem files;
  files.arm(0);
  launch();
  update(12, 2);
  const int operations = files.operations();
  files.disarm();
  const Contents after = contents();
  ASSERT_EQ(after.at("stage").size(), 12u);
  ASSERT_GT(operations, 20);

  const std::vector<std::string> masterTables{"adtext", "gamemaster", "physicssetting", "reviewstage", "stage"};
  for (int k = 1; k <= operations; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k) + " of " + std::to_string(operations) + " failed");
    restore();
    {
      engine::LogCapture quiet;
      files.arm(k);
      launch();
      update(12, 2);
      files.disarm();
    }
    const Contents now = contents();
    EXPECT_TRUE(data().dbExists) << "the game does not start on it";
    // The master tables change together or not at all.
    int old = 0, replaced = 0;
    for (const std::string& table : masterTables) {
      old += now.at(table) == before.at(table);
      replaced += now.at(table) == after.at(table);
    }
    EXPECT_TRUE(old == 5 || replaced == 5) << mixture(now, before, after);
    // Versions that claim the new data mean all of it is there; otherwise
    // the next start fetches it again and completes it.
    if (now.at("subversion") == after.at("subversion")) {
      EXPECT_TRUE(now == after) << "the versions claim data that is not all there: " << mixture(now, before, after);
    } else {
      update(12, 2);
      EXPECT_TRUE(contents() == after) << "the next start does not complete the update: " << mixture(contents(), before, after);
    }
    if (HasFailure()) break;
  }
}

}  // namespace
