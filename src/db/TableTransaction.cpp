/*
 * The one open transaction is kept in a file-wide pointer, set only once BEGIN has succeeded;
 * connectionFor and the failure functions answer through it. commit and the destructor both end in
 * finish, which closes the connection and clears the pointer.
 */
#include "db/TableTransaction.h"

#include <sqlite3.h>

#include "db/SQLiteDAO.h"

namespace {
TableTransaction* openTransaction = nullptr;
}  // namespace

TableTransaction::TableTransaction(const std::string& dbPath) : path_(dbPath) {
  if (openTransaction) {
    // For a different file joined_ stays false and nothing is opened, so isOpen is false and
    // commit returns SQLITE_CANTOPEN.
    joined_ = openTransaction->path_ == dbPath;
    return;
  }
  if (SQLiteDAO::openFile(path_, &connection_) != SQLITE_OK ||
      sqlite3_exec(connection_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(connection_);
    connection_ = nullptr;
    return;
  }
  openTransaction = this;
}

TableTransaction::~TableTransaction() { finish("ROLLBACK;"); }

int TableTransaction::commit() {
  if (joined_) return openTransaction ? openTransaction->failure_ : 0;
  if (!connection_) return SQLITE_CANTOPEN;
  if (failure_ == 0) {
    const int rc = sqlite3_exec(connection_, "COMMIT;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      finish(nullptr);
      return 0;
    }
    failure_ = rc;
  }
  const int failure = failure_;
  finish("ROLLBACK;");
  return failure;
}

void TableTransaction::finish(const char* sql) {
  // No connection means a joined object, a failed open or a transaction already finished.
  // Returning here keeps such an object's destructor from clearing a pointer that belongs to
  // another.
  if (!connection_) return;
  if (sql) sqlite3_exec(connection_, sql, nullptr, nullptr, nullptr);
  sqlite3_close(connection_);
  connection_ = nullptr;
  openTransaction = nullptr;
}

sqlite3* TableTransaction::connectionFor(const std::string& dbPath) {
  return openTransaction && openTransaction->path_ == dbPath ? openTransaction->connection_ : nullptr;
}

bool TableTransaction::failedFor(const std::string& dbPath) {
  return connectionFor(dbPath) && openTransaction->failure_ != 0;
}

void TableTransaction::noteFailure(const std::string& dbPath, int resultCode) {
  if (resultCode != SQLITE_OK && connectionFor(dbPath) && openTransaction->failure_ == 0)
    openTransaction->failure_ = resultCode;
}
