#include "data/MasterTableSwap.h"

#include <sqlite3.h>

#include <functional>
#include <string>

#include "db/CellText.h"
#include "engine/core/Log.h"

namespace {

int execute(sqlite3* connection, const std::string& sql) {
  return sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
}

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
      binders.emplace_back(
          [](sqlite3_stmt* s, int p, const std::string& cell) { sqlite3_bind_int(s, p, cell::leadingInt(cell)); });
    }
  }
  return binders;
}

bool insertRows(sqlite3* connection, const TableImport& import) {
  const SQLiteDAO& table = *import.table;
  std::string sql = "INSERT INTO " + table.tableName + " VALUES (?";
  for (int i = 1; i < table.columnCount; ++i) sql += ",?";
  sql += ");";
  sqlite3_stmt* statement = nullptr;
  bool ok = sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
  const std::vector<Binder> binders = bindersFor(table);
  for (size_t r = 0; ok && r < import.rows.size(); ++r) {
    const SQLiteDAO::Row& row = import.rows[r];
    ok = row.size() == binders.size();
    for (size_t c = 0; ok && c < row.size(); ++c) binders[c](statement, static_cast<int>(c) + 1, row[c]);
    ok = ok && sqlite3_step(statement) == SQLITE_DONE && sqlite3_reset(statement) == SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return ok;
}

}  // namespace

int importTablesAtomically(std::vector<TableImport> imports) {
  if (imports.empty()) return 0;
  // A master table missing altogether is made first; empty, it holds
  // nothing that a failed import could lose.
  for (const TableImport& import : imports)
    if (!import.table->isDBExist()) import.table->createTable();

  sqlite3* connection = nullptr;
  if (imports.front().table->SQLiteOpen(&connection) != SQLITE_OK ||
      execute(connection, "BEGIN IMMEDIATE;") != SQLITE_OK) {
    SQLiteDAO::noteStorageResult(connection ? sqlite3_extended_errcode(connection) : SQLITE_CANTOPEN);
    sqlite3_close(connection);
    return 1;
  }
  bool ok = true;
  for (const TableImport& import : imports) {
    if (import.replace) ok = execute(connection, "DELETE FROM " + import.table->tableName + ";") == SQLITE_OK;
    ok = ok && insertRows(connection, import);
    if (!ok) break;
  }
  ok = ok && execute(connection, "COMMIT;") == SQLITE_OK;
  if (!ok) {
    const int rc = sqlite3_extended_errcode(connection);
    engine::logLine("database: the master import failed: %s", sqlite3_errmsg(connection));
    SQLiteDAO::noteStorageResult(rc);
    execute(connection, "ROLLBACK;");
  }
  sqlite3_close(connection);
  return ok ? 0 : 1;
}
