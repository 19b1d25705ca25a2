#pragma once
// Table "usersetting". The player's settings; one row, id 1.

#include "db/TableObject.h"

class UserSettingDAO final : public TableObject<UserSettingDAO> {
 public:
  // Sets the table name and the columns, in table order.
  void initParam();
  // The settings row: last played stage 1, tutorial not finished, no review.
  int insertInitData();
  // The row it writes.
  static Row initialRow();

 private:
  friend class TableObject<UserSettingDAO>;
  UserSettingDAO() = default;
};
