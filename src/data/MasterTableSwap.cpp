/*
 * Runs an import as one SQLite transaction on its own connection, with ok_ as the gate between
 * steps. Each step works only while ok_ holds and clears it on failure, so callers may chain steps
 * and look only at the result of commit. Tables must be ensured before they are written or
 * counted. finished_ records that no transaction is left open for the destructor to roll back.
 */
#include "data/MasterTableSwap.h"

#include <sqlite3.h>

#include <functional>
#include <string>

#include "db/CellText.h"

namespace {

using Binder = std::function<void(sqlite3_stmt*, int, const std::string&)>;

// One binder per column, chosen once by its type clause, as the table store
// binds them (the texts outlive each step).
std::vector<Binder> bindersFor(const SQLiteDAO& table) {
  std::vector<Binder> binders;
  for (const std::string& type : table.columnTypes) {
    if (type == SQLiteDAO::kText) {
      binders.emplace_back([](sqlite3_stmt* s, int p, const std::string& cell) {
        sqlite3_bind_text(s, p, cell.data(), static_cast<int>(cell.size()), SQLITE_STATIC);
      });
    } else if (type == SQLiteDAO::kReal) {
      binders.emplace_back(
          [](sqlite3_stmt* s, int p, const std::string& cell) { sqlite3_bind_double(s, p, cell::leadingDouble(cell)); });
    } else {
      // Every type clause other than the two above is bound as an integer.
      binders.emplace_back(
          [](sqlite3_stmt* s, int p, const std::string& cell) { sqlite3_bind_int(s, p, cell::leadingInt(cell)); });
    }
  }
  return binders;
}

}  // namespace

ImportTransaction::ImportTransaction(SQLiteDAO& table) {
  // IMMEDIATE takes the write lock now, so another writer makes the import fail here and not
  // halfway through.
  ok_ = table.SQLiteOpen(&connection_) == SQLITE_OK &&
        sqlite3_exec(connection_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
  // Nothing was begun, so commit must refuse and the destructor must not roll back; it still
  // closes the connection.
  if (!ok_) finished_ = true;
  noteFailure();
}

ImportTransaction::~ImportTransaction() {
  if (!finished_) sqlite3_exec(connection_, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(connection_);
}

bool ImportTransaction::execute(const std::string& sql) {
  ok_ = ok_ && sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  noteFailure();
  return ok_;
}

void ImportTransaction::noteFailure() {
  if (ok_ || failure_ != 0) return;
  failure_ = connection_ ? sqlite3_extended_errcode(connection_) : SQLITE_CANTOPEN;
  // A row of the wrong size fails without an SQLite error; the code must still differ from 0,
  // which means no failure.
  if (failure_ == SQLITE_OK) failure_ = SQLITE_ERROR;
  failureMessage_ = connection_ ? sqlite3_errmsg(connection_) : "the file can't be opened";
}

bool ImportTransaction::ensureTable(SQLiteDAO& table) {
  if (!ok_) return false;
  // The table is created inside the transaction, so a rollback removes it again.
  return table.isExistTable(connection_) || execute(table.createStatement());
}

bool ImportTransaction::write(const TableImport& import) {
  // A failed DELETE clears ok_, which keeps the next line from inserting. With no rows to insert,
  // the table is simply left empty.
  if (import.replace) execute("DELETE FROM " + import.table->tableName + ";");
  ok_ = ok_ && insertRows(import);
  noteFailure();
  return ok_;
}

bool ImportTransaction::insertRows(const TableImport& import) {
  if (import.rows.empty()) return true;
  const SQLiteDAO& table = *import.table;
  std::string sql = "INSERT INTO " + table.tableName + " VALUES (?";
  // Three columns give "VALUES (?,?,?);". Values go in by position, so cells must follow the
  // table's own column order.
  for (int i = 1; i < table.columnCount; ++i) sql += ",?";
  sql += ");";
  sqlite3_stmt* statement = nullptr;
  bool ok = sqlite3_prepare_v2(connection_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
  const std::vector<Binder> binders = bindersFor(table);
  for (size_t r = 0; ok && r < import.rows.size(); ++r) {
    const SQLiteDAO::Row& row = import.rows[r];
    ok = row.size() == binders.size();
    for (size_t c = 0; ok && c < row.size(); ++c) binders[c](statement, static_cast<int>(c) + 1, row[c]);
    // The reset readies the statement for the next row; old bindings stay but every one is
    // overwritten.
    ok = ok && sqlite3_step(statement) == SQLITE_DONE && sqlite3_reset(statement) == SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return ok;
}

// Reads over the same connection, so rows written earlier in this transaction are counted before
// the commit.
int ImportTransaction::countRows(const SQLiteDAO& table) {
  int count = 0;
  query("SELECT count(*) FROM " + table.tableName + ";", [&](sqlite3_stmt* row) { count = sqlite3_column_int(row, 0); });
  return count;
}

std::set<int> ImportTransaction::storedIds(const SQLiteDAO& table) {
  std::set<int> ids;
  query("SELECT id FROM " + table.tableName + ";", [&](sqlite3_stmt* row) { ids.insert(sqlite3_column_int(row, 0)); });
  return ids;
}

void ImportTransaction::query(const std::string& sql, const std::function<void(sqlite3_stmt*)>& eachRow) {
  if (!ok_) return;
  sqlite3_stmt* statement = nullptr;
  ok_ = sqlite3_prepare_v2(connection_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
  int rc = SQLITE_DONE;
  while (ok_ && (rc = sqlite3_step(statement)) == SQLITE_ROW) eachRow(statement);
  ok_ = ok_ && rc == SQLITE_DONE;
  sqlite3_finalize(statement);
  noteFailure();
}

bool ImportTransaction::commit() {
  if (finished_) return false;
  finished_ = true;
  if (execute("COMMIT;")) return true;
  // Reached when COMMIT fails or an earlier step did. Called directly because execute does nothing
  // once ok_ is false.
  sqlite3_exec(connection_, "ROLLBACK;", nullptr, nullptr, nullptr);
  return false;
}
