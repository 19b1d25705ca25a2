#pragma once
// Table "masterversion". The app-version row of the version sheet; one row, id 1.

#include "db/TableObject.h"

class MasterVersionDAO final : public TableObject<MasterVersionDAO> {
 public:
  // Sets the table name and the columns, in table order.
  void initParam();
 private:
  friend class TableObject<MasterVersionDAO>;
  MasterVersionDAO() = default;
};
