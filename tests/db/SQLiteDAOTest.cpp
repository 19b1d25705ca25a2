// The table store on a real encrypted file: statement texts,
// result codes, the text forms of read-back values, and insertParseData's
// transaction.

#include "db/SQLiteDAO.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestDatabase.h"

using ::testing::ElementsAre;
using Row = SQLiteDAO::Row;

namespace {

// Table objects are driven against an encrypted file in the test's own folder, and their results
// are checked as the game would see them: return codes, counts and cells as text. Most tests
// create a table, set rows, call insertParseData and read the result back through the same object.
// The fixture holds references to three of the shared table objects and can fetch the schema text
// over a connection of its own. Failure cases cover unopenable paths, a wrong key, bad rows,
// missing columns and a lock held by a second connection.
class SQLiteDAOTest : public db_test::TestDatabase {
 protected:
  // The SQL text that SQLite keeps for a table.
  std::string schemaOf(const std::string& table) {
    sqlite3* connection = nullptr;
    // Opened through a table object because the file is encrypted and no key is given here.
    EXPECT_EQ(MasterDataDAO::getInstance()->SQLiteOpen(&connection), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    std::string sql = "SELECT sql FROM sqlite_master WHERE name = '" + table + "'";
    // The result is not checked: if the prepare fails, the statement stays null, sqlite3_step
    // returns an error and the text comes back empty.
    sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr);
    std::string text;
    // The text is copied at once, as SQLite's pointer is no longer valid after the statement is
    // finalized.
    if (sqlite3_step(statement) == SQLITE_ROW) text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // Finalize must come before close: sqlite3_close refuses with SQLITE_BUSY while a statement is
    // left, and the connection would stay open.
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    return text;
  }

  // Made for this test's folder by the base fixture's constructor.
  StageDAO& stage = *StageDAO::getInstance();
  // A test that deletes one of these shared objects must not use the reference afterwards.
  UserStateDAO& userState = *UserStateDAO::getInstance();
  PhysicsSettingDAO& physics = *PhysicsSettingDAO::getInstance();
};

TEST_F(SQLiteDAOTest, TheDatabaseFileIsTheWritableDirectoryFollowedByItsName) {
  EXPECT_EQ(SQLiteDAO::defaultDatabasePath(), folder + "/cleavix.db");
  EXPECT_EQ(stage.dbPath, folder + "/cleavix.db");
}

TEST_F(SQLiteDAOTest, CreateTableWritesThePartsStatement) {
  // The comparison below is of plain text, so even a change of spacing or column order in the
  // statement fails it.
  ASSERT_EQ(GameSettingDAO::getInstance()->createTable(), 0);
  // SQLite keeps the statement as it was given, without its ';'.
  EXPECT_EQ(schemaOf("gamesetting"),
            "CREATE TABLE gamesetting ( id INTEGER PRIMARY KEY NOT NULL , isBgmOn INTEGER NOT NULL, "
            "isSeOn INTEGER NOT NULL, isNotificationOn INTEGER NOT NULL)");
}

TEST_F(SQLiteDAOTest, TheFileOnDiskIsEncrypted) {
  ASSERT_EQ(stage.createTable(), 0);
  stage.rows = {{"1", "easy", "3", "50", "20", "<map>plain text marker</map>"}};
  ASSERT_EQ(stage.insertParseData(), 0);
  std::string bytes = db_test::readBytes(dbPath());
  // Without this check a missing or empty file would pass the three searches below.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
  EXPECT_EQ(bytes.find("plain text marker"), std::string::npos);
  EXPECT_EQ(bytes.find("CREATE TABLE"), std::string::npos);
}

TEST_F(SQLiteDAOTest, CountsOfMissingTablesAndUnopenableFiles) {
  // Never created: 0. Database that can't be opened at all: -1.
  EXPECT_EQ(stage.countAllData(), 0);
  EXPECT_EQ(stage.countDataBySentence("id = 1"), 0);
  // A folder in the place of the file cannot be opened as a database, and neither can a path whose
  // parent folder is missing, which is tried next.
  std::filesystem::create_directory(folder + "/a-folder");
  stage.dbPath = folder + "/a-folder";
  EXPECT_EQ(stage.countAllData(), -1);
  EXPECT_EQ(stage.countDataBySentence("id = 1"), -1);
  stage.dbPath = folder + "/missing/cleavix.db";
  EXPECT_EQ(stage.countAllData(), -1);
  EXPECT_NE(stage.createTable(), 0);
  EXPECT_EQ(stage.dropTable(), 1);
  EXPECT_NE(stage.insertData("id", "1"), 0);
  EXPECT_NE(stage.updateData("level = 'x'", "id = 1"), 0);
  EXPECT_TRUE(stage.getDataById(1).empty());
  EXPECT_EQ(stage.getOneDataById(1, "level"), "");
  // Leftover rows show that getAllDBData empties rows even when it cannot open the database.
  stage.rows = {{"left", "over"}};
  EXPECT_TRUE(stage.getAllDBData().empty());
  EXPECT_TRUE(stage.rows.empty());
  EXPECT_FALSE(stage.isDBExist());
  // A complete row, so that the failure can only come from the database and not from a wrong
  // number of cells.
  stage.rows = {{"1", "easy", "3", "50", "20", "<map/>"}};
  EXPECT_EQ(stage.insertParseData(), 1);
}

TEST_F(SQLiteDAOTest, AFileThatTheKeyDoesNotOpenReadsAsMissingTables) {
  // The foreign file has a stage table with one row, so a count of 1 would mean that the key made
  // no difference.
  db_test::runWithKey(dbPath(), "otherkey", "CREATE TABLE stage (id INTEGER); INSERT INTO stage VALUES (1);");
  // The count is 0 and not -1: opening succeeds, since SQLite does not read the content until a
  // statement needs it. By the count alone, a wrong key looks the same as a missing table.
  EXPECT_EQ(stage.countAllData(), 0);
  EXPECT_FALSE(stage.isDBExist());
  EXPECT_TRUE(stage.getDataById(1).empty());
  EXPECT_TRUE(stage.getAllDBData().empty());
  // Here the two cases differ: createTable returns 0 when the table is merely missing.
  EXPECT_NE(stage.createTable(), 0);
}

TEST_F(SQLiteDAOTest, ReadsOfEmptyAndFilledRows) {
  ASSERT_EQ(userState.createTable(), 0);
  EXPECT_TRUE(userState.getDataById(1).empty());
  EXPECT_TRUE(userState.getAllDBData().empty());
  // The only row has id 5, so a lookup by position instead of by id would show.
  ASSERT_EQ(userState.insertData("id, playable, cleared, highScore, area", "5, 1, 1, 3, 1"), 0);

  // Column names are matched with their case, unlike in SQL: "highscore" finds nothing. An unknown
  // column and a missing row give the same empty text, so a caller cannot tell them apart.
  struct Case {
    int id;
    const char* column;
    const char* expected;
  } cases[] = {
      {5, "highScore", "3"}, {5, "id", "5"},         {5, "area", "1"},
      {5, "highscore", ""},  {5, "noSuchColumn", ""}, {6, "highScore", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " of row " + std::to_string(c.id));
    EXPECT_EQ(userState.getOneDataById(c.id, c.column), c.expected);
  }
  EXPECT_THAT(userState.getDataById(5), ElementsAre("5", "1", "1", "3", "1"));
}

TEST_F(SQLiteDAOTest, GamemasterRowOneHasElevenTexts) {
  MasterDataDAO& master = *MasterDataDAO::getInstance();
  ASSERT_EQ(master.createTable(), 0);
  master.rows = {{"1", "tw", "fb", "review", "share", "banner", "area", "push1", "push2", "push3", "5"}};
  ASSERT_EQ(master.insertParseData(), 0);
  Row row = master.getDataById(1);
  EXPECT_EQ(row.size(), 11u);
  // The row comes back exactly as it went in because this table has no real column; a "5" in one
  // would return as "5.0".
  EXPECT_EQ(row, master.rows[0]);
}

TEST_F(SQLiteDAOTest, CreateTableOnATableWithRowsLeavesItEmptyWithTheSameColumns) {
  ASSERT_EQ(userState.createTable(), 0);
  ASSERT_EQ(userState.insertInitData(20), 0);
  ASSERT_EQ(userState.countAllData(), 20);
  // schemaOf finalizes and closes what it opened, so this read does not stand in the way of the
  // drop that follows.
  std::string schema = schemaOf("userstate");
  // With a read still open on the first connection, this drop would be
  // refused as busy and the rows would stay.
  ASSERT_EQ(userState.createTable(), 0);
  EXPECT_EQ(userState.countAllData(), 0);
  // A count of 0 is also what a missing table gives, so the schema is what proves that the table
  // was made again.
  EXPECT_EQ(schemaOf("userstate"), schema);
}

TEST_F(SQLiteDAOTest, DropTable) {
  EXPECT_EQ(stage.dropTable(), 0);  // nothing to drop
  ASSERT_EQ(stage.createTable(), 0);
  // isDBExist answers for the table, whatever its name suggests: it turns false again after the
  // drop.
  EXPECT_TRUE(stage.isDBExist());
  EXPECT_EQ(stage.dropTable(), 0);
  EXPECT_FALSE(stage.isDBExist());
}

TEST_F(SQLiteDAOTest, TextFormsOfBoundAndReadBackCells) {
  // Each text goes through insertParseData (bound by its column's clause)
  // and comes back as SQLite renders the stored value.
  struct Case {
    // Both readings take the number at the start of the text and ignore the rest: "1.2.3" gives
    // 1.2 or 1, "  7x" gives 7, and a text without a number gives 0.
    const char* input;
    // SQLite writes a real with up to 15 significant digits and at least one decimal, so
    // 123456789.123456789 returns as 123456789.123457.
    const char* asReal;
    // Integers stop at the first character that is no digit, so "1.500000" and "1e20" both give 1.
    // Values beyond 32 bits are held at the limits: 99999999999 becomes 2147483647.
    const char* asInteger;
  } cases[] = {
      {"1", "1.0", "1"},
      {"0.35", "0.35", "0"},
      {"3.000000", "3.0", "3"},
      {"1.500000", "1.5", "1"},
      {"-2.25", "-2.25", "-2"},
      {"1.2.3", "1.2", "1"},
      {"  7x", "7.0", "7"},
      {"abc", "0.0", "0"},
      {"", "0.0", "0"},
      {"0.1", "0.1", "0"},
      {"123456789.123456789", "123456789.123457", "123456789"},
      {"1e20", "1.0e+20", "1"},
      {"99999999999", "99999999999.0", "2147483647"},
      {"-99999999999", "-99999999999.0", "-2147483648"},
  };
  SubVersionDAO& sub = *SubVersionDAO::getInstance();  // id, tablename REAL, version REAL
  UserSettingDAO& user = *UserSettingDAO::getInstance();  // id and INTEGER columns
  ASSERT_EQ(sub.createTable(), 0);
  ASSERT_EQ(user.createTable(), 0);
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("input \"") + c.input + "\"");
    // insertParseData adds to the table without clearing it, so each case needs a primary key of
    // its own.
    ++id;
    sub.rows = {{std::to_string(id), c.input, c.input}};
    ASSERT_EQ(sub.insertParseData(), 0);
    EXPECT_THAT(sub.getDataById(id), ElementsAre(std::to_string(id), c.asReal, c.asReal));
    user.rows = {{std::to_string(id), c.input, c.input, c.input}};
    ASSERT_EQ(user.insertParseData(), 0);
    EXPECT_THAT(user.getDataById(id), ElementsAre(std::to_string(id), c.asInteger, c.asInteger, c.asInteger));
  }
}

TEST_F(SQLiteDAOTest, TextsAreBoundAsTheyAre) {
  ASSERT_EQ(stage.createTable(), 0);
  // Were the text pasted into the statement, its quote would end the literal and the rest would
  // run as SQL.
  std::string map = "<map>'; DROP TABLE stage; -- \"quoted\" 石を切って\n</map>";
  // The length is given because a string built from the bare literal would end at the zero byte
  // and hold only "a". The cell must therefore be bound and read by length.
  std::string withNul("a\0b", 3);
  stage.rows = {{"1", "easy", "3", "50", "20", map}, {"2", withNul, "1", "2", "3", ""}};
  ASSERT_EQ(stage.insertParseData(), 0);
  EXPECT_EQ(stage.getOneDataById(1, "mapData"), map);
  EXPECT_EQ(stage.getOneDataById(2, "level"), withNul);
  EXPECT_EQ(stage.getOneDataById(2, "mapData"), "");
  EXPECT_EQ(stage.countAllData(), 2);
  EXPECT_EQ(stage.rows.size(), 2u) << "insertParseData leaves rows as they are";
}

TEST_F(SQLiteDAOTest, AFailingRowRollsBackTheWholeInsert) {
  ASSERT_EQ(stage.createTable(), 0);
  // This row has to outlast every failing insert below.
  stage.rows = {{"1", "easy", "3", "50", "20", "<map/>"}};
  ASSERT_EQ(stage.insertParseData(), 0);

  // Each case begins with a good row and fails on a later one, so the good row is already inserted
  // by then and only a rollback brings the count back to 1.
  struct Case {
    const char* what;
    std::vector<Row> rows;
  } cases[] = {
      {"an id that repeats an earlier row",
       {{"2", "a", "1", "1", "1", ""}, {"3", "b", "1", "1", "1", ""}, {"2", "c", "1", "1", "1", ""}}},
      {"an id already in the table", {{"4", "a", "1", "1", "1", ""}, {"1", "b", "1", "1", "1", ""}}},
      {"a row with a cell too few", {{"5", "a", "1", "1", "1", ""}, {"6", "b", "1", "1", "1"}}},
      {"a row with a cell too many", {{"7", "a", "1", "1", "1", ""}, {"8", "b", "1", "1", "1", "", "x"}}},
      {"an empty row", {{"9", "a", "1", "1", "1", ""}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stage.rows = c.rows;
    EXPECT_EQ(stage.insertParseData(), 1);
    EXPECT_EQ(stage.countAllData(), 1);
    EXPECT_THAT(stage.getDataById(1), ElementsAre("1", "easy", "3", "50", "20", "<map/>"));
  }
  // The connection was released on every path: the table still takes rows.
  stage.rows = {{"2", "normal", "4", "60", "30", ""}};
  // Id 2 was also the first row of the first case, so this insert would fail if that row had
  // stayed.
  EXPECT_EQ(stage.insertParseData(), 0);
  EXPECT_EQ(stage.countAllData(), 2);
}

TEST_F(SQLiteDAOTest, InsertParseDataWithoutRowsOrTableFails) {
  stage.rows = {{"1", "easy", "3", "50", "20", "<map/>"}};
  EXPECT_EQ(stage.insertParseData(), 1) << "no table: the prepare fails";
  ASSERT_EQ(stage.createTable(), 0);
  stage.rows.clear();
  // An empty list is no error: with the table in place, the call returns 0 and inserts nothing.
  EXPECT_EQ(stage.insertParseData(), 0);
  EXPECT_EQ(stage.countAllData(), 0);
}

TEST_F(SQLiteDAOTest, GetAllDBDataReplacesRowsInStoredOrder) {
  ASSERT_EQ(physics.createTable(), 0);
  // Id 3 goes in before id 1, so that insertion order and id order differ.
  physics.rows = {{"3", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "0.5"},
                  {"1", "0.35", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1", "2"}};
  ASSERT_EQ(physics.insertParseData(), 0);
  std::vector<Row> all = physics.getAllDBData();
  ASSERT_EQ(all.size(), 2u);
  // The call returns the same rows that it leaves in the object, in place of those set above and
  // not added to them.
  EXPECT_EQ(all, physics.rows);
  EXPECT_EQ(all[0][0], "1") << "rowid order: the primary key is the row id";
  EXPECT_EQ(all[0][1], "0.35");
  EXPECT_EQ(all[1][12], "0.5");
  // The cell was given as "11": after a read, rows holds the stored forms and no longer the
  // inserted texts.
  EXPECT_EQ(all[1][11], "11.0");
}

TEST_F(SQLiteDAOTest, UpdatesAndCountsWithTheCatalogueStatements) {
  ASSERT_EQ(userState.createTable(), 0);
  // Eighteen stages make two areas of nine, with only stage 1 playable.
  ASSERT_EQ(userState.insertInitData(18), 0);
  EXPECT_EQ(userState.updateData("cleared = 1, highScore = 2", "id = 3"), 0);
  EXPECT_EQ(userState.updateData("cleared = 1, highScore = 3", "id = 4"), 0);
  EXPECT_EQ(userState.updateData("playable = 1", "area = 2"), 0);
  EXPECT_EQ(userState.countDataBySentence("cleared = 1 AND area = 1"), 2);
  // Stage 1 and the nine stages of area 2.
  EXPECT_EQ(userState.countDataBySentence("playable = 1"), 10);
  EXPECT_EQ(userState.getOneDataById(4, "highScore"), "3");
  EXPECT_NE(userState.updateData("noSuchColumn = 1", "id = 1"), 0);
  // A count whose statement fails gives 0; -1 is kept for a database that does not open.
  EXPECT_EQ(userState.countDataBySentence("noSuchColumn = 1"), 0);
}

}  // namespace

namespace {

// Another process (here another connection) in the middle of a write: the
// table store waits for it instead of failing at once with SQLITE_BUSY.
TEST_F(SQLiteDAOTest, AWriteWaitsForAnotherConnectionsTransaction) {
  ASSERT_EQ(userState.createTable(), 0);
  ASSERT_EQ(userState.insertInitData(3), 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(userState.SQLiteOpen(&other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, so it is already held when the update below
  // starts. SQLite locks the whole database, so changing a different row still has to wait.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE userstate SET cleared = 1 WHERE id = 3;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  // The other connection belongs to this thread until the join. The pause must stay shorter than
  // the time that the table store is willing to wait.
  std::thread finisher([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
  });
  EXPECT_EQ(userState.updateData("cleared = 1", "id = 2"), SQLITE_OK);
  finisher.join();
  sqlite3_close(other);
  // Both writes arrived: row 3 from the other connection and row 2 from ours.
  EXPECT_EQ(userState.countDataBySentence("cleared = 1"), 2);
}

}  // namespace

namespace {

// A table object without columns can make no table: an error value, and a
// table of that name keeps its rows.
TEST_F(SQLiteDAOTest, CreateTableWithoutColumnsFailsAndDropsNothing) {
  ASSERT_EQ(userState.createTable(), 0);
  ASSERT_EQ(userState.insertInitData(3), 0);
  SQLiteDAO bare;
  // The name of a filled table, so that a drop made before the columns are checked would cost
  // these three rows.
  bare.tableName = "userstate";
  EXPECT_NE(bare.createTable(), 0);
  EXPECT_EQ(userState.countAllData(), 3);
  bare.columnTypes = {SQLiteDAO::kInteger};  // a type without its name
  EXPECT_NE(bare.createTable(), 0);
  EXPECT_EQ(userState.countAllData(), 3);
}

}  // namespace
