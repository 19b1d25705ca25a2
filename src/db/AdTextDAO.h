#pragma once
// Table "adtext". The text advertisements of the gameplay scene; any number of rows (master data).

#include "db/TableObject.h"

class AdTextDAO final : public TableObject<AdTextDAO> {
 public:
  // Sets the table name and the columns, in table order.
  void initParam();
 private:
  friend class TableObject<AdTextDAO>;
  AdTextDAO() = default;
};
