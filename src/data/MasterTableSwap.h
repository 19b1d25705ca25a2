#pragma once
// Replaces the master tables as a whole, or not at all.
//
// One connection, one transaction: the master tables are emptied and
// filled (and the rows of other sheets appended) before a single commit. A
// failed row, a full disk or a process killed at any moment leaves either
// the old master data or the new, never a mixture, and the player's tables
// as they were.

#include <vector>

#include "db/SQLiteDAO.h"

struct TableImport {
  SQLiteDAO* table = nullptr;
  // Replace the table's rows (master tables) or add to them (other sheets;
  // a row whose id is there already fails the whole import).
  bool replace = true;
  std::vector<SQLiteDAO::Row> rows;  // each with the table's column count
};

// 0 when every import is in place; 1 when nothing changed.
int importTablesAtomically(std::vector<TableImport> imports);
