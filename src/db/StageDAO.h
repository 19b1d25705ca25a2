#pragma once
// Table "stage". The normal stages; row id n is stage n, with its whole tile map (master data).

#include "db/TableObject.h"

class StageDAO final : public TableObject<StageDAO> {
 public:
  // Shared with the bonus stages' table.
  static const SQLiteDAO::Column kColumns[6];

  // Sets the table name and the columns, in table order.
  void initParam();
 private:
  friend class TableObject<StageDAO>;
  StageDAO() = default;
};
