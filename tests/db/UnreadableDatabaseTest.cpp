// A database file that exists but cannot be read with the key is moved
// aside, kept byte for byte, with one log line that never shows the key;
// a new database then works.

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "engine/core/Log.h"

namespace {

class UnreadableDatabaseTest : public db_test::TestDatabase {
 public:
  // A real database for this game, made through the table store.
  void makeGameDatabase() {
    createAllTables();
    ASSERT_EQ(UserStateDAO::getInstance()->insertInitData(30), 0);
  }

  std::vector<std::string> asideFiles() const {
    std::vector<std::string> found;
    for (const auto& name : filesInFolder())
      if (name.starts_with("cleavix.db.unreadable-")) found.push_back(name);
    return found;
  }
};

struct UnreadableCase {
  const char* what;
  void (*make)(UnreadableDatabaseTest&);
};

TEST_F(UnreadableDatabaseTest, IsMovedAsideKeptAndReplacedByANewDatabase) {
  const UnreadableCase cases[] = {
      {"damaged: our file with bytes of page 1 overwritten",
       [](UnreadableDatabaseTest& t) {
         t.makeGameDatabase();
         std::string bytes = db_test::readBytes(t.dbPath());
         for (size_t i = 100; i < 400; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
         db_test::writeBytes(t.dbPath(), bytes);
       }},
      {"written with another key",
       [](UnreadableDatabaseTest& t) {
         db_test::runWithKey(t.dbPath(), "wrongkey", "CREATE TABLE masterversion (id INTEGER); INSERT INTO masterversion VALUES (1);");
       }},
      {"a plain SQLite database without encryption",
       [](UnreadableDatabaseTest& t) {
         db_test::runWithKey(t.dbPath(), "", "CREATE TABLE masterversion (id INTEGER); INSERT INTO masterversion VALUES (1);");
       }},
      {"not a database at all",
       [](UnreadableDatabaseTest& t) {
         db_test::writeBytes(t.dbPath(), std::string(5000, 'z') + "this is no database");
       }},
      {"random bytes of a page's size",
       [](UnreadableDatabaseTest& t) {
         std::string bytes(4096, '\0');
         unsigned state = 12345;
         for (char& b : bytes) b = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
         db_test::writeBytes(t.dbPath(), bytes);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    c.make(*this);
    std::string original = db_test::readBytes(dbPath());
    ASSERT_FALSE(original.empty());
    MasterVersionDAO& version = *MasterVersionDAO::getInstance();
    EXPECT_FALSE(version.isDBExist());

    engine::LogCapture log;
    EXPECT_TRUE(SQLiteDAO::setAsideUnreadableDatabase());
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    EXPECT_NE(line.find("cannot be read with the configured key"), std::string::npos) << line;
    EXPECT_EQ(line.find(key()), std::string::npos) << "the log line shows the key: " << line;

    std::vector<std::string> aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(line.find(aside[0]), std::string::npos) << line;
    EXPECT_EQ(db_test::readBytes(folder + "/" + aside[0]), original) << "not kept byte for byte";
    EXPECT_FALSE(std::filesystem::exists(dbPath()));

    // The new database works, and the file set aside is left alone.
    ASSERT_EQ(version.createTable(), 0);
    ASSERT_EQ(version.insertData("id, version, appWeakReqFlag, appStrongReqFlag, forceUpdate", "1, 1.0, 0, 0, 0"), 0);
    EXPECT_TRUE(version.isDBExist());
    EXPECT_EQ(version.countAllData(), 1);
    EXPECT_FALSE(SQLiteDAO::setAsideUnreadableDatabase());
    EXPECT_EQ(db_test::readBytes(folder + "/" + aside[0]), original);
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

TEST_F(UnreadableDatabaseTest, AReadableFileStaysWhereItIs) {
  engine::LogCapture log;
  EXPECT_FALSE(SQLiteDAO::setAsideUnreadableDatabase()) << "no file";
  db_test::writeBytes(dbPath(), "");
  EXPECT_FALSE(SQLiteDAO::setAsideUnreadableDatabase()) << "an empty file is an empty database";
  makeGameDatabase();
  std::string before = db_test::readBytes(dbPath());
  EXPECT_FALSE(SQLiteDAO::setAsideUnreadableDatabase());
  EXPECT_EQ(db_test::readBytes(dbPath()), before);
  EXPECT_EQ(UserStateDAO::getInstance()->countAllData(), 30);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(asideFiles().empty());
}

TEST_F(UnreadableDatabaseTest, ASecondUnreadableFileDoesNotReplaceTheFirst) {
  engine::LogCapture log;
  db_test::writeBytes(dbPath(), std::string(2048, 'a'));
  ASSERT_TRUE(SQLiteDAO::setAsideUnreadableDatabase());
  db_test::writeBytes(dbPath(), std::string(2048, 'b'));
  ASSERT_TRUE(SQLiteDAO::setAsideUnreadableDatabase());
  auto aside = asideFiles();
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents{db_test::readBytes(folder + "/" + aside[0]), db_test::readBytes(folder + "/" + aside[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{std::string(2048, 'a'), std::string(2048, 'b')}));
}

}  // namespace
