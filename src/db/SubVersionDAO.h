#pragma once
// Table "subversion". The versions of the master sheets; rows 1 to 5 decide a new download.

#include "db/TableObject.h"

class SubVersionDAO final : public TableObject<SubVersionDAO> {
 public:
  // Sets the table name and the columns, in table order.
  void initParam();
 private:
  friend class TableObject<SubVersionDAO>;
  SubVersionDAO() = default;
};
