#pragma once
// Table "userstate". Progress of the normal stages; one row per stage, id = stage number.

#include "db/TableObject.h"

class UserStateDAO final : public TableObject<UserStateDAO> {
 public:
  // Sets the table name and the columns, in table order.
  void initParam();
  // Stage 1 playable (always, even for count 0), stages 2 to count locked.
  int insertInitData(int count);
  // One locked stage.
  int insertInitDataForID(int id);
  // The rows those two write: stage 1 playable, stage `id` locked.
  static Row firstStageRow();
  static Row lockedStageRow(int id);

 private:
  friend class TableObject<UserStateDAO>;
  UserStateDAO() = default;
};
