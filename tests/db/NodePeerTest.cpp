// The independent peer: the same SQLite3 Multiple Ciphers package under
// Node, in the legacy AES-128 format, reads the files that the game wrote,
// and the game reads a file that the peer wrote (tests/db/peer/peer.js).
// The key reaches the script through its environment, never its arguments.

#include <picojson.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "data/DataManager.h"

namespace {

// Both directions of exchange between the game's encrypted database file and a Node script are put
// to the test. A test fills the file through the table objects, or has the script write it, then
// runs the script as a child process and takes its exit status and its JSON output. The rows in
// that JSON are compared cell by cell with what the table objects read from the same file. The
// bytes on disk are checked as well, because matching rows say nothing about the file format. The
// last test loads a file written by the script into the game data object.
struct PeerResult {
  int status = -1;
  std::string output;
};

// The variable is set before popen because the child copies the environment when it starts, and it
// is removed once the child has ended. A status of -1 means that there is no exit code: the pipe
// did not open or the shell did not exit normally.
PeerResult runPeer(const std::string& arguments, const std::string& key) {
  ::setenv("CLEAVIX_DB_KEY", key.c_str(), 1);
  // CLEAVIX_SOURCE_DIR must be a string literal, as it is joined to its neighbours at compile
  // time. Sending stderr into the pipe lets a test find error names in output, but anything Node
  // prints there ahead of the JSON makes parse() fail.
  std::string command = "node '" CLEAVIX_SOURCE_DIR "/tests/db/peer/peer.js' " + arguments + " 2>&1";
  PeerResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[65536];
  // fread returns 0 only at the end or on an error, so output longer than the buffer is gathered
  // in pieces before pclose waits for the child.
  size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, read);
  int status = ::pclose(pipe);
  // pclose returns a wait status rather than an exit code: on Linux, exit code 1 arrives as 256.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ::unsetenv("CLEAVIX_DB_KEY");
  return result;
}

// In the legacy format page 1 is encrypted whole; the current format keeps
// bytes 16 to 23 of the header readable (page size, then 1 1 . 64 32 32).
bool headerIsEncrypted(const std::string& path) {
  std::string bytes = db_test::readBytes(path);
  // This also keeps the indexes 21 to 23 below within the data.
  if (bytes.size() < 4096) return false;
  // All three bytes must match to count as readable, since a single one may match by chance in
  // encrypted data. The text is searched for in the whole file, not just at its start.
  return !(bytes[21] == 64 && bytes[22] == 32 && bytes[23] == 32) && bytes.find("SQLite format 3") == std::string::npos;
}

// Compares the table store's text cells with the peer's JSON values.
void expectSameRows(const std::vector<SQLiteDAO::Row>& ours, const picojson::array& theirs, const SQLiteDAO& table) {
  // The size checks guard the indexing below. A fatal failure leaves only this helper, so the
  // calling test goes on with its next table.
  ASSERT_EQ(ours.size(), theirs.size()) << table.tableName;
  for (size_t r = 0; r < ours.size(); ++r) {
    const picojson::array& row = theirs[r].get<picojson::array>();
    ASSERT_EQ(ours[r].size(), row.size()) << table.tableName << " row " << r;
    for (size_t c = 0; c < row.size(); ++c) {
      SCOPED_TRACE(table.tableName + "." + table.columnNames[c] + " of row " + std::to_string(r));
      const std::string& cell = ours[r][c];
      if (row[c].is<std::string>()) {
        EXPECT_EQ(cell, row[c].get<std::string>());
      } else {
        ASSERT_TRUE(row[c].is<double>());
        // The comparison is exact, so a stored real must survive being written as text: 0.35 does,
        // while a number with more than 15 significant digits would not.
        EXPECT_EQ(std::strtod(cell.c_str(), nullptr), row[c].get<double>()) << cell;
        // JSON has one number type and cannot tell 3 from 3.0, so the column type is checked on
        // our text: reals need a decimal point, integers must have none.
        if (table.columnTypes[c] == std::string(SQLiteDAO::kReal))
          EXPECT_NE(cell.find('.'), std::string::npos) << "a real reads back with a decimal point: " << cell;
        else
          EXPECT_EQ(cell.find('.'), std::string::npos) << cell;
      }
    }
  }
}

class NodePeerTest : public db_test::TestDatabase {
 protected:
  // Without Node the tests fail instead of being skipped, and a fatal failure here keeps the test
  // body from running.
  void SetUp() override {
    TestDatabase::SetUp();
    ASSERT_EQ(std::system("node --version >/dev/null 2>&1"), 0) << "node is not on PATH";
  }

  // A function that returns a value cannot use ASSERT, so a bad document is reported and becomes
  // an empty object. The message is cut to 500 characters because a dump can carry a map of 30000.
  picojson::object parse(const PeerResult& result) {
    picojson::value document;
    std::string error = picojson::parse(document, result.output);
    EXPECT_TRUE(error.empty() && document.is<picojson::object>()) << result.output.substr(0, 500);
    return document.is<picojson::object>() ? document.get<picojson::object>() : picojson::object{};
  }
};

TEST_F(NodePeerTest, ThePeerReadsTheRowsThatTheGameWrote) {
  createAllTables();
  StageDAO& stage = *StageDAO::getInstance();
  std::string map = "<map>" + std::string(30000, 'm') + " 石を切って敵を倒せ</map>";
  stage.rows = {{"1", "easy", "3", "60", "30", map}, {"2", "normal", "2", "80", "40", "<map/>"}};
  ASSERT_EQ(stage.insertParseData(), 0);
  PhysicsSettingDAO& physics = *PhysicsSettingDAO::getInstance();
  // Whole numbers and "3.000000" go into real columns here, which exercises the decimal point
  // check in expectSameRows.
  physics.rows = {{"1", "0.35", "1", "3.000000", "2.5", "0", "0.8", "0.1", "0.6", "0.2", "1.5", "1", "12"}};
  ASSERT_EQ(physics.insertParseData(), 0);
  ASSERT_EQ(UserStateDAO::getInstance()->insertInitData(20), 0);
  ASSERT_EQ(UserStateDAO::getInstance()->updateData("cleared = 1, highScore = 3", "id = 1"), 0);
  ASSERT_EQ(GameSettingDAO::getInstance()->insertInitData(), 0);
  MasterVersionDAO& version = *MasterVersionDAO::getInstance();
  version.rows = {{"1", "1.0.2", "0", "1", "0"}};
  ASSERT_EQ(version.insertParseData(), 0);
  ASSERT_TRUE(headerIsEncrypted(dbPath()));

  std::vector<SQLiteDAO*> tables = {&stage, &physics, UserStateDAO::getInstance(), GameSettingDAO::getInstance(),
                                    &version};
  std::string names;
  // Each name brings its own leading space, so the list can follow the quoted path directly.
  for (SQLiteDAO* table : tables) names += " " + table->tableName;
  PeerResult result = runPeer("dump '" + dbPath() + "'" + names, key());
  ASSERT_EQ(result.status, 0) << result.output;
  picojson::object dump = parse(result);
  for (SQLiteDAO* table : tables) {
    // Looked up with count first, because operator[] would add a null value for a missing table.
    ASSERT_TRUE(dump.count(table->tableName)) << table->tableName;
    expectSameRows(table->getAllDBData(), dump[table->tableName].get<picojson::array>(), *table);
  }
}

TEST_F(NodePeerTest, ThePeerCannotReadOurFileWithAnotherKey) {
  createAllTables();
  PeerResult result = runPeer("dump '" + dbPath() + "' stage", "notthekey");
  EXPECT_EQ(result.status, 1) << result.output;
  // A wrong key turns the first page into noise without SQLite's header, which SQLite reports
  // under this name.
  EXPECT_NE(result.output.find("SQLITE_NOTADB"), std::string::npos) << result.output;
}

TEST_F(NodePeerTest, TheGameReadsTheFileThatThePeerWrote) {
  PeerResult result = runPeer("fixture '" + dbPath() + "'", key());
  ASSERT_EQ(result.status, 0) << result.output;
  ASSERT_TRUE(headerIsEncrypted(dbPath()));
  picojson::object written = parse(result);
  ASSERT_EQ(written.size(), 8u);
  for (SQLiteDAO* table : db_test::allTables()) {
    // Tables that the script did not write are passed over; the count of 8 above keeps a shrunken
    // fixture from going unnoticed.
    if (!written.count(table->tableName)) continue;
    SCOPED_TRACE(table->tableName);
    EXPECT_TRUE(table->isDBExist());
    expectSameRows(table->getAllDBData(), written[table->tableName].get<picojson::array>(), *table);
  }
  EXPECT_EQ(PhysicsSettingDAO::getInstance()->getOneDataById(1, "enemyDensity"), "1.0");
  EXPECT_EQ(PhysicsSettingDAO::getInstance()->getOneDataById(1, "enemyFriction"), "0.35");
  EXPECT_EQ(StageDAO::getInstance()->getOneDataById(1, "mapData").size(), 30000u + 25u);

  // The game writes into the peer's file, and the peer reads that back.
  ASSERT_EQ(UserStateDAO::getInstance()->updateData("playable = 1", "id = 8"), 0);
  PeerResult after = runPeer("dump '" + dbPath() + "' userstate", key());
  ASSERT_EQ(after.status, 0) << after.output;
  picojson::object dump = parse(after);
  // Row index 7 is id 8 as long as the ids run from 1 without gaps, and cell 1 is playable.
  EXPECT_EQ(dump["userstate"].get<picojson::array>()[7].get<picojson::array>()[1].get<double>(), 1.0);
}

TEST_F(NodePeerTest, AnEarlierInstallationsDatabaseLoadsIntoTheGameData) {
  PeerResult result = runPeer("fixture '" + dbPath() + "'", key());
  ASSERT_EQ(result.status, 0) << result.output;
  // Any instance left from before goes first, so that initialize starts on a new object.
  delete DataManager::getInstance();
  DataManager& data = *DataManager::getInstance();
  data.initialize();
  EXPECT_TRUE(data.dbExists);
  EXPECT_TRUE(data.appWeakReqFlag);
  data.setVariousMessage();
  EXPECT_EQ(data.reviewStr, "ピアのレビュー");
  EXPECT_EQ(data.displayAdInterval, 4);
  EXPECT_FLOAT_EQ(data.getPhysicsParameter("enemyFriction"), 0.35f);
  EXPECT_FLOAT_EQ(data.getPhysicsParameter("cutEffect"), 12.0f);
  EXPECT_EQ(data.lastPlayedStage, 6);
  EXPECT_FALSE(data.isTutorialNeeded);
  EXPECT_TRUE(data.isReviewDone);
  EXPECT_FALSE(data.isNotificationOn);
  // Fatal, because the loop below indexes up to 11. With nine stages to an area, index 9 is stage
  // 10, the first of area 2.
  ASSERT_EQ(data.stageStates.size(), 12u);
  EXPECT_TRUE(data.isFirstAreaCleared);
  // Six stages of area 1 cleared and area 2 not yet open: opened at load.
  for (size_t i = 9; i < 12; ++i) EXPECT_EQ(data.stageStates[i].playable, 1) << i;
  // The opened stages must be in the table too, not only in memory: nine of area 1 and three of
  // area 2.
  EXPECT_EQ(UserStateDAO::getInstance()->countDataBySentence("playable = 1"), 12);
  delete DataManager::getInstance();
}

}  // namespace
