#pragma once
// Table "gamesetting". The sound and notification switches; one row, id 1.

#include "db/TableObject.h"

class GameSettingDAO final : public TableObject<GameSettingDAO> {
 public:
  // Sets the table name and the columns, in table order.
  void initParam();
  // The switches row: music, effects and notifications on.
  int insertInitData();
  // The row it writes.
  static Row initialRow();

 private:
  friend class TableObject<GameSettingDAO>;
  GameSettingDAO() = default;
};
