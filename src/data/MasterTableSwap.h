#pragma once
// Replaces the master tables as a whole, or not at all.
//
// One connection, one transaction: tables are made, the master tables
// emptied and filled, the rows of other sheets and the player's new rows
// appended, and everything lands with a single commit. A failed row, a full
// disk or a process killed at any moment leaves either the old data or the
// new, never a mixture, and the player's tables as they were. One commit is
// also what keeps the import cheap: a handful of syncs of the file whatever
// the number of rows.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "db/SQLiteDAO.h"

struct TableImport {
  SQLiteDAO* table = nullptr;
  // Replace the table's rows (master tables) or add to them (other sheets;
  // a row whose id is there already fails the whole import).
  bool replace = true;
  std::vector<SQLiteDAO::Row> rows;  // each with the table's column count
};

// A write transaction on a connection of its own, apart from the table
// store's (db/TableTransaction.h, main thread only): the import may run on
// a worker thread. Every step reports whether it worked; after a failed
// step the rest do nothing and commit() rolls back. Not committed, the
// destructor rolls back.
class ImportTransaction {
 public:
  // Opens the database file that `table` describes and begins.
  explicit ImportTransaction(SQLiteDAO& table);
  ~ImportTransaction();
  ImportTransaction(const ImportTransaction&) = delete;
  ImportTransaction& operator=(const ImportTransaction&) = delete;

  bool ok() const { return ok_; }
  // Makes the table when it is missing.
  bool ensureTable(SQLiteDAO& table);
  bool write(const TableImport& import);
  // Rows of the table, and their ids; 0 and none after a failed step.
  int countRows(const SQLiteDAO& table);
  std::set<int> storedIds(const SQLiteDAO& table);
  // A statement built by the game from numbers and its own constants.
  bool execute(const std::string& sql);
  // True when everything is stored.
  bool commit();
  // The first failure's extended result code (0: none) and SQLite's words.
  int failure() const { return failure_; }
  const std::string& failureMessage() const { return failureMessage_; }

 private:
  bool insertRows(const TableImport& import);
  void query(const std::string& sql, const std::function<void(sqlite3_stmt*)>& eachRow);
  // Keeps the first failure's code and words once a step has failed.
  void noteFailure();

  sqlite3* connection_ = nullptr;
  bool ok_ = false;
  bool finished_ = false;
  int failure_ = 0;
  std::string failureMessage_;
};
