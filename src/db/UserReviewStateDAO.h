#pragma once
// Table "userreviewstate". Progress of the bonus stages; one row per bonus stage.

#include "db/TableObject.h"

class UserReviewStateDAO final : public TableObject<UserReviewStateDAO> {
 public:
  // Sets the table name and the columns, in table order.
  void initParam();
  // Bonus stages 1 to count, all playable.
  int insertInitData(int count);
  // One playable bonus stage.
  int insertInitDataForID(int id);
  // The row it writes.
  static Row playableRow(int id);

 private:
  friend class TableObject<UserReviewStateDAO>;
  UserReviewStateDAO() = default;
};
