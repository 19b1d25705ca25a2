#include "data/MasterTableSwap.h"

#include <sqlite3.h>

#include <string>

namespace {

constexpr const char* kStagingPrefix = "import_";

// A table of the same columns under the staging name, in the same file.
SQLiteDAO stagingFor(const SQLiteDAO& table) {
  SQLiteDAO staging;
  staging.dbPath = table.dbPath;
  staging.tableName = kStagingPrefix + table.tableName;
  staging.columnNames = table.columnNames;
  staging.columnTypes = table.columnTypes;
  staging.columnCount = table.columnCount;
  return staging;
}

int execute(sqlite3* connection, const std::string& sql) {
  return sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
}

// The one transaction that puts every staging table in place.
bool swapIn(SQLiteDAO& anyTable, const std::vector<TableImport>& imports) {
  sqlite3* connection = nullptr;
  if (anyTable.SQLiteOpen(&connection) != SQLITE_OK || execute(connection, "BEGIN IMMEDIATE;") != SQLITE_OK) {
    sqlite3_close(connection);
    return false;
  }
  bool ok = true;
  for (const TableImport& import : imports) {
    const std::string& name = import.table->tableName;
    const std::string staged = kStagingPrefix + name;
    if (import.replace) {
      ok = execute(connection, "DROP TABLE IF EXISTS " + name + ";") == SQLITE_OK &&
           execute(connection, "ALTER TABLE " + staged + " RENAME TO " + name + ";") == SQLITE_OK;
    } else {
      ok = execute(connection, "INSERT INTO " + name + " SELECT * FROM " + staged + ";") == SQLITE_OK &&
           execute(connection, "DROP TABLE " + staged + ";") == SQLITE_OK;
    }
    if (!ok) break;
  }
  ok = ok && execute(connection, "COMMIT;") == SQLITE_OK;
  if (!ok) execute(connection, "ROLLBACK;");
  sqlite3_close(connection);
  return ok;
}

}  // namespace

int importTablesAtomically(std::vector<TableImport> imports) {
  if (imports.empty()) return 0;
  std::vector<SQLiteDAO> staged;
  staged.reserve(imports.size());
  bool ok = true;
  for (TableImport& import : imports) {
    SQLiteDAO& staging = staged.emplace_back(stagingFor(*import.table));
    // createTable drops what an interrupted earlier import left behind.
    staging.rows = std::move(import.rows);
    ok = staging.createTable() == SQLITE_OK && staging.insertParseData() == 0;
    staging.rows.clear();
    if (!ok) break;
  }
  ok = ok && swapIn(*imports.front().table, imports);
  if (!ok)
    for (SQLiteDAO& staging : staged) staging.dropTable();
  return ok ? 0 : 1;
}
