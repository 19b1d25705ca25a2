#pragma once
// Table "gamemaster". The game's texts and the interstitial interval; one row, id 1 (master data).

#include "db/TableObject.h"

class MasterDataDAO final : public TableObject<MasterDataDAO> {
 public:
  // Sets the table name and the columns, in table order.
  void initParam();
 private:
  friend class TableObject<MasterDataDAO>;
  MasterDataDAO() = default;
};
