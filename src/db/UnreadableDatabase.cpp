// A database file that the key does not open.
//
// Left alone, this case goes wrong quietly: the open succeeds, the first statement
// fails with SQLITE_NOTADB, every table reads as missing, and each launch
// would then try to create the tables in that file and fail for ever. So,
// once at launch, the file is probed by reading its schema; when that fails
// because the file is not (or no longer) a database for this key, the file
// is moved aside under a new name (kept, never deleted, so that it can still
// be looked at or rescued), and the next open starts a new database. The
// probe opens the file as every connection does, so SQLite has dealt with a
// rollback journal beside it before the move (played it back, or dropped
// it as not belonging to the file); a journal that is still there is not
// hot for a new, empty file and is deleted by SQLite. Any other failure (a busy or locked file, a
// missing permission) leaves the file where it is.

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "DeploymentSettings.h"
#include "db/SQLiteDAO.h"
#include "engine/core/Log.h"
#include "engine/files/SetAside.h"

namespace {

// The result code of reading the schema with the key: SQLITE_OK when the
// file is a readable database.
int probe(const std::string& path) {
  sqlite3* connection = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) {
    const char* key = settings::DATABASE_KEY;
    rc = sqlite3_key(connection, key, static_cast<int>(std::strlen(key)));
  }
  if (rc == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(connection, "SELECT count(*) FROM sqlite_master;", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(statement);
      if (rc == SQLITE_ROW) rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(connection);
  return rc;
}

}  // namespace

bool SQLiteDAO::setAsideUnreadableDatabase(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  int rc = probe(path);
  if (rc != SQLITE_NOTADB && rc != SQLITE_CORRUPT) return false;

  std::optional<std::string> aside = engine::setFileAside(path, "unreadable");
  if (!aside) {
    engine::logLine("database: %s cannot be read with the configured key (%s) and could not be moved aside",
                    path.c_str(), sqlite3_errstr(rc));
    return false;
  }
  engine::logLine("database: %s cannot be read with the configured key (%s); kept as %s, starting a new database",
                  path.c_str(), sqlite3_errstr(rc), aside->c_str());
  return true;
}
