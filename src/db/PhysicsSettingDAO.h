#pragma once
// Table "physicssetting". The physics tuning; one row, id 1 (master data).

#include "db/TableObject.h"

class PhysicsSettingDAO final : public TableObject<PhysicsSettingDAO> {
 public:
  // Sets the table name and the columns, in table order.
  void initParam();
 private:
  friend class TableObject<PhysicsSettingDAO>;
  PhysicsSettingDAO() = default;
};
