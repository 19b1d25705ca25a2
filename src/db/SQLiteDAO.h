#pragma once
// The table store: the base of the eleven table objects. One object
// describes one table of the game's single encrypted database, "cleavix.db"
// in the writable directory, and offers a few
// operations that each open the database, run one statement (or one
// transaction) and close it again on every path.
//
// Nothing throws. Operations report SQLite result codes (0 is success), −1
// for a count whose database could not be opened, or empty results. A row
// read back is a list of texts in column order, as SQLite renders the stored
// values: integers in decimal, reals with up to 15 significant digits and
// always a decimal point (1 → "1.0"), texts unchanged.
//
// SQL fragments passed to insertData, updateData and countDataBySentence are
// built by the game from numbers and its own constants; values that come
// from outside reach the database only as bound parameters (insertParseData).
//
// Main thread only; each operation uses a connection of its own, or the one
// of an open TableTransaction (TableTransaction.h).

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SQLiteDAO {
 public:
  using Row = std::vector<std::string>;

  // The column type clauses in use; insertParseData binds by exactly these.
  static constexpr const char* kIntegerPrimaryKey = "INTEGER PRIMARY KEY NOT NULL";
  static constexpr const char* kInteger = "INTEGER NOT NULL";
  static constexpr const char* kText = "TEXT NOT NULL";
  static constexpr const char* kReal = "REAL NOT NULL";

  static constexpr const char* kFileName = "cleavix.db";
  // How long a statement waits for another connection's write to end.
  static constexpr int kBusyTimeoutMilliseconds = 2000;

  SQLiteDAO();

  // Opens dbPath (creating the file when absent) and applies the key.
  // 0, or the failing call's result code; the handle is set either way and
  // must be closed by the caller.
  int SQLiteOpen(sqlite3** connection);
  // The same for any file: what every connection to the database does first.
  static int openFile(const std::string& path, sqlite3** connection);
  // The connection of this object's operations: an open TableTransaction's
  // on the same file, else a new one. release closes what acquire opened,
  // or reports `rc` to the transaction; it returns `rc`.
  int acquire(sqlite3** connection);
  int release(sqlite3* connection, int rc = 0);
  // Whether this object's table exists, on an open connection, which stays
  // open. The query is finalized before returning.
  bool isExistTable(sqlite3* connection);
  // The database opens and holds this table. Opening creates an empty file
  // when there is none.
  bool isDBExist();

  // Drops the table when it exists and creates it empty. SQLITE_MISUSE,
  // with nothing dropped, for an object without columns (or with names and
  // types that don't pair up).
  int createTable();
  // The CREATE TABLE statement of this table's columns.
  std::string createStatement() const;
  // Drops the table when it exists; 0 when there was nothing to drop.
  int dropTable();
  int insertData(const std::string& columns, const std::string& values);
  // One row of numbers in column order, as insertData takes them.
  int insertRow(const Row& row);
  int updateData(const std::string& assignments, const std::string& condition);
  // Rows of the table; 0 when it does not exist or can't be read, −1 when
  // the database file can't be opened at all.
  int countAllData();
  int countDataBySentence(const std::string& condition);
  // The row with that id, or an empty list.
  Row getDataById(int id);
  // One cell of the row with that id by exact column name, or "".
  std::string getOneDataById(int id, const std::string& name);
  // Every row in stored order; also replaces `rows`.
  std::vector<Row> getAllDBData();

  // Inserts `rows` with one prepared statement in one transaction: 0, or 1
  // after rolling back, so that a failed bulk insert leaves the table as it
  // was. Every row must have columnCount cells. `rows` is left as it is.
  int insertParseData();

  // The steps of insertParseData: 0 on success, 1 on failure. Each only does
  // its own step; insertParseData alone cleans up (roll back, finalize once,
  // close) whichever step fails.
  int execSQL(sqlite3* connection, sqlite3_stmt* statement, char** errorMessage);
  int execReset(sqlite3* connection, sqlite3_stmt* statement, char** errorMessage);
  int execClear(sqlite3* connection, sqlite3_stmt* statement, char** errorMessage);
  int execCommit(sqlite3* connection, sqlite3_stmt* statement, char** errorMessage);

  // Failures to store anything at all (a full disk, a read-only or missing
  // place, "cleavix.db" not a file): the first one of the process is kept
  // and logged with its cause, so that the player can be told that progress
  // can't be saved. Other result codes are ignored.
  static void noteStorageResult(int resultCode);
  static int storageFailure();  // 0 while none happened
  static int storageFailureCount();  // every one of them, logged or not
  static void clearStorageFailure();
  // Whether a write to the database can begin at all; notes the failure.
  bool probeStorage();

  // The database file's full path in the writable directory.
  static std::string defaultDatabasePath();

  // A database file that exists but cannot be read with the key (damaged,
  // another key, not a database) is moved aside, kept under a new name, with
  // one log line; the next open starts a new database. True when a file was
  // moved. Run once at launch, before the first table check.
  static bool setAsideUnreadableDatabase(const std::string& path = defaultDatabasePath());

  int columnCount = 0;
  std::string dbPath;
  std::string tableName;
  std::vector<std::string> columnNames;
  std::vector<std::string> columnTypes;
  std::vector<Row> rows;

  // A column: its name and its type clause.
  struct Column {
    const char* name;
    const char* type;
  };

 protected:
  // For initParam: sets the table name and its columns, replacing any
  // earlier description, and columnCount.
  void describeTable(const char* name, std::initializer_list<Column> columns) {
    describeTable(name, std::span<const Column>(columns.begin(), columns.size()));
  }
  void describeTable(const char* name, std::span<const Column> columns);
};
