#include "db/SQLiteDAO.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "DeploymentSettings.h"
#include "db/CellText.h"
#include "db/TableTransaction.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/files/FileLocator.h"

namespace {

// printf-style SQL text from the program's own constants and numbers.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char* text = sqlite3_mprintf(pattern, args...);
  std::string result = text ? text : "";
  sqlite3_free(text);
  return result;
}

// A statement without result rows (a write); a failure is logged with its
// cause. The statements hold the program's own names and numbers only.
int execute(sqlite3* connection, const std::string& sql) {
  const int rc = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    engine::logLine("database: %.80s failed: %s", sql.c_str(), sqlite3_errmsg(connection));
    SQLiteDAO::noteStorageResult(sqlite3_extended_errcode(connection));
  }
  return rc;
}

int firstStorageFailure = SQLITE_OK;
int storageFailures = 0;

// A cell as SQLite renders the stored value as text. Reals are written here
// with SQLite's own "%!.15g" (15 significant digits, always a decimal point),
// so the text form does not depend on the library version's default.
std::string cellText(sqlite3_stmt* statement, int column) {
  if (sqlite3_column_type(statement, column) == SQLITE_FLOAT)
    return format("%!.15g", sqlite3_column_double(statement, column));
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Runs a query and hands each result row to `onRow` (false stops early).
// The result code of the prepare, or 0; a step that failed is told in
// *readError (when given).
template <typename OnRow>
int query(sqlite3* connection, const std::string& sql, OnRow onRow, int* readError = nullptr) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(statement);
    return rc;
  }
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    if (!onRow(statement)) break;
  // A failed step (a read error) is no end of the rows.
  if (readError) *readError = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
  sqlite3_reset(statement);
  sqlite3_finalize(statement);
  return SQLITE_OK;
}

}  // namespace

SQLiteDAO::SQLiteDAO() : dbPath(defaultDatabasePath()) {}

std::string SQLiteDAO::defaultDatabasePath() {
  return engine::FileLocator::shared().writableDirectory() + kFileName;
}

void SQLiteDAO::describeTable(const char* name, std::span<const Column> columns) {
  tableName = name;
  columnNames.clear();
  columnTypes.clear();
  for (const Column& column : columns) {
    columnNames.emplace_back(column.name);
    columnTypes.emplace_back(column.type);
  }
  columnCount = static_cast<int>(columnNames.size());
}

int SQLiteDAO::openFile(const std::string& path, sqlite3** connection) {
  int rc = sqlite3_open(path.c_str(), connection);
  if (rc != SQLITE_OK) return rc;
  // Another connection in the middle of a write (another process on the
  // same file) is waited for a moment instead of failing the statement.
  sqlite3_busy_timeout(*connection, kBusyTimeoutMilliseconds);
  const char* key = settings::DATABASE_KEY;
  return sqlite3_key(*connection, key, static_cast<int>(std::strlen(key)));
}

int SQLiteDAO::SQLiteOpen(sqlite3** connection) { return openFile(dbPath, connection); }

void SQLiteDAO::noteStorageResult(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      break;
    default:
      return;
  }
  ++storageFailures;
  if (firstStorageFailure != SQLITE_OK) return;
  firstStorageFailure = rc;
  engine::logLine("database: cannot store the game's data in %s: %s", defaultDatabasePath().c_str(),
                  sqlite3_errstr(rc));
}

int SQLiteDAO::storageFailure() { return firstStorageFailure; }
int SQLiteDAO::storageFailureCount() { return storageFailures; }
void SQLiteDAO::clearStorageFailure() {
  firstStorageFailure = SQLITE_OK;
  storageFailures = 0;
}

bool SQLiteDAO::probeStorage() {
  sqlite3* connection = nullptr;
  int rc = SQLiteOpen(&connection);
  if (rc == SQLITE_OK) rc = execute(connection, "BEGIN IMMEDIATE;");
  if (rc == SQLITE_OK) rc = execute(connection, "CREATE TABLE storageProbe (id INTEGER); ROLLBACK;");
  else noteStorageResult(rc);
  sqlite3_close(connection);
  return rc == SQLITE_OK;
}

int SQLiteDAO::acquire(sqlite3** connection) {
  if (TableTransaction::failedFor(dbPath)) {
    *connection = nullptr;
    return SQLITE_ABORT;
  }
  if (sqlite3* shared = TableTransaction::connectionFor(dbPath)) {
    *connection = shared;
    return SQLITE_OK;
  }
  const int rc = SQLiteOpen(connection);
  noteStorageResult(rc);
  return rc;
}

int SQLiteDAO::release(sqlite3* connection, int rc) {
  if (connection && connection == TableTransaction::connectionFor(dbPath))
    TableTransaction::noteFailure(dbPath, rc);
  else
    sqlite3_close(connection);
  return rc;
}

bool SQLiteDAO::isExistTable(sqlite3* connection) {
  bool exists = false;
  query(connection,
        format("SELECT count(*) FROM sqlite_master WHERE type='table' AND name= '%s';", tableName.c_str()),
        [&](sqlite3_stmt* statement) {
          exists = sqlite3_column_int(statement, 0) > 0;
          return false;
        });
  return exists;
}

bool SQLiteDAO::isDBExist() {
  sqlite3* connection = nullptr;
  bool exists = acquire(&connection) == SQLITE_OK && isExistTable(connection);
  release(connection);
  return exists;
}

int SQLiteDAO::createTable() {
  // Nothing to make a table of: refused before anything of that name is
  // dropped.
  if (columnNames.empty() || columnNames.size() != columnTypes.size()) return SQLITE_MISUSE;
  sqlite3* connection = nullptr;
  int rc = acquire(&connection);
  if (rc != SQLITE_OK) return release(connection, rc);
  if (isExistTable(connection)) {
    // isExistTable has finalized its query, so this connection holds no
    // lock and the drop on a second connection can't be refused as busy.
    rc = dropTable();
    if (rc != SQLITE_OK) return release(connection, rc);
  }
  return release(connection, execute(connection, createStatement()));
}

std::string SQLiteDAO::createStatement() const {
  std::string sql = format("CREATE TABLE %s ( %s %s ", tableName.c_str(), columnNames[0].c_str(),
                           columnTypes[0].c_str());
  for (size_t i = 1; i < columnNames.size(); ++i)
    sql += format(", %s %s", columnNames[i].c_str(), columnTypes[i].c_str());
  sql += ");";
  return sql;
}

int SQLiteDAO::dropTable() {
  sqlite3* connection = nullptr;
  if (acquire(&connection) != SQLITE_OK) return release(connection, 1);
  int rc = SQLITE_OK;
  if (isExistTable(connection)) rc = execute(connection, format("DROP TABLE %s ", tableName.c_str()));
  return release(connection, rc);
}

int SQLiteDAO::insertRow(const Row& row) {
  std::string columns, values;
  for (size_t i = 0; i < row.size() && i < columnNames.size(); ++i) {
    columns += (i ? ", " : "") + columnNames[i];
    values += (i ? ", " : "") + row[i];
  }
  return insertData(columns, values);
}

int SQLiteDAO::insertData(const std::string& columns, const std::string& values) {
  sqlite3* connection = nullptr;
  int rc = acquire(&connection);
  if (rc == SQLITE_OK)
    rc = execute(connection,
                 format("INSERT INTO %s( %s ) VALUES( %s )", tableName.c_str(), columns.c_str(), values.c_str()));
  release(connection, rc);
  engine::trace("db-write", {{"table", tableName}, {"row", values}, {"columns", columns}, {"result", rc}});
  return rc;
}

int SQLiteDAO::updateData(const std::string& assignments, const std::string& condition) {
  sqlite3* connection = nullptr;
  int rc = acquire(&connection);
  if (rc == SQLITE_OK)
    rc = execute(connection,
                 format("UPDATE %s  SET %s WHERE %s", tableName.c_str(), assignments.c_str(), condition.c_str()));
  release(connection, rc);
  engine::trace("db-write", {{"table", tableName}, {"row", condition}, {"columns", assignments}, {"result", rc}});
  return rc;
}

namespace {

int countWith(SQLiteDAO& table, const std::string& sql) {
  sqlite3* connection = nullptr;
  if (table.acquire(&connection) != SQLITE_OK) {
    table.release(connection, SQLITE_CANTOPEN);
    return -1;
  }
  int count = 0;
  int readError = SQLITE_OK;
  const int rc = query(
      connection, sql,
      [&](sqlite3_stmt* statement) {
        count = sqlite3_column_int(statement, 0);
        return false;
      },
      &readError);
  table.release(connection, readError != SQLITE_OK ? readError : rc);
  // A table that is not there (or a file that the key does not open) counts
  // nothing, as it always did; a read that failed is no answer.
  const bool answered = rc == SQLITE_OK || rc == SQLITE_ERROR || rc == SQLITE_NOTADB;
  return answered && readError == SQLITE_OK ? count : -1;
}

}  // namespace

int SQLiteDAO::countAllData() { return countWith(*this, format("select count(id) from %s", tableName.c_str())); }

int SQLiteDAO::countDataBySentence(const std::string& condition) {
  return countWith(*this, format("select count(id) from %s where %s", tableName.c_str(), condition.c_str()));
}

SQLiteDAO::Row SQLiteDAO::getDataById(int id) {
  Row row;
  sqlite3* connection = nullptr;
  int rc = acquire(&connection);
  if (rc == SQLITE_OK) {
    int readError = SQLITE_OK;
    rc = query(
        connection, format("select * from %s where id = %d", tableName.c_str(), id),
        [&](sqlite3_stmt* statement) {
          int cells = std::min(columnCount, sqlite3_column_count(statement));
          for (int i = 0; i < cells; ++i) row.push_back(cellText(statement, i));
          return false;
        },
        &readError);
    if (rc == SQLITE_OK) rc = readError;
  }
  release(connection, rc);
  return row;
}

std::string SQLiteDAO::getOneDataById(int id, const std::string& name) {
  Row row = getDataById(id);
  for (size_t i = 0; i < row.size() && i < columnNames.size(); ++i)
    if (columnNames[i] == name) return row[i];
  return {};
}

std::vector<SQLiteDAO::Row> SQLiteDAO::getAllDBData() {
  rows.clear();
  sqlite3* connection = nullptr;
  int rc = acquire(&connection);
  if (rc == SQLITE_OK) {
    int readError = SQLITE_OK;
    rc = query(
        connection, format("select * from %s", tableName.c_str()),
        [&](sqlite3_stmt* statement) {
          int cells = std::min(columnCount, sqlite3_column_count(statement));
          Row& row = rows.emplace_back();
          row.reserve(static_cast<size_t>(cells));
          for (int i = 0; i < cells; ++i) row.push_back(cellText(statement, i));
          return true;
        },
        &readError);
    if (rc == SQLITE_OK) rc = readError;
  }
  release(connection, rc);
  return rows;
}

int SQLiteDAO::execSQL(sqlite3*, sqlite3_stmt* statement, char**) {
  return sqlite3_step(statement) == SQLITE_DONE ? 0 : 1;
}

int SQLiteDAO::execReset(sqlite3*, sqlite3_stmt* statement, char**) {
  return sqlite3_reset(statement) == SQLITE_OK ? 0 : 1;
}

int SQLiteDAO::execClear(sqlite3*, sqlite3_stmt* statement, char**) {
  return sqlite3_clear_bindings(statement) == SQLITE_OK ? 0 : 1;
}

int SQLiteDAO::execCommit(sqlite3* connection, sqlite3_stmt*, char** errorMessage) {
  return sqlite3_exec(connection, "RELEASE parsedRows;", nullptr, nullptr, errorMessage) == SQLITE_OK ? 0 : 1;
}

int SQLiteDAO::insertParseData() {
  sqlite3* connection = nullptr;
  // A savepoint, so that the rows also go into an open TableTransaction,
  // and roll back alone there. A failed row is logged with its cause.
  if (acquire(&connection) != SQLITE_OK || execute(connection, "SAVEPOINT parsedRows;") != SQLITE_OK)
    return release(connection, 1);

  std::string sql = "INSERT INTO " + tableName + " (";
  for (size_t i = 0; i < columnNames.size(); ++i) sql += (i ? "," : "") + columnNames[i];
  sql += ") VALUES (";
  for (size_t i = 0; i < columnNames.size(); ++i) sql += i ? ",?" : "?";
  sql += ");";

  sqlite3_stmt* statement = nullptr;
  // The one clean-up path of every failure after the savepoint.
  auto fail = [&] {
    if (const int rc = sqlite3_extended_errcode(connection); rc != SQLITE_OK && rc != SQLITE_DONE) {
      engine::logLine("database: rows of %s failed: %s", tableName.c_str(), sqlite3_errmsg(connection));
      noteStorageResult(rc);
    }
    sqlite3_finalize(statement);
    execute(connection, "ROLLBACK TO parsedRows;");
    execute(connection, "RELEASE parsedRows;");
    return release(connection, 1);
  };
  if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return fail();

  for (const Row& row : rows) {
    // A row with another number of cells than the table has columns would
    // be bound past its end or leave columns unbound: the import fails.
    if (row.size() != columnNames.size()) return fail();
    for (size_t j = 0; j < row.size(); ++j) {
      const std::string& type = columnTypes[j];
      const std::string& text = row[j];
      int parameter = static_cast<int>(j) + 1;
      // The rows outlive each step (the statement is reset right after it),
      // so texts are bound without a copy.
      if (type == kIntegerPrimaryKey || type == kInteger)
        sqlite3_bind_int(statement, parameter, cell::leadingInt(text));
      else if (type == kText)
        sqlite3_bind_text(statement, parameter, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      else if (type == kReal)
        sqlite3_bind_double(statement, parameter, cell::leadingDouble(text));
    }
    if (execSQL(connection, statement, nullptr) != 0 || execReset(connection, statement, nullptr) != 0 ||
        execClear(connection, statement, nullptr) != 0)
      return fail();
  }
  if (execCommit(connection, statement, nullptr) != 0) return fail();
  sqlite3_finalize(statement);
  return release(connection, 0);
}
