#pragma once
// Table "reviewstage". The bonus (review) stages, with the columns of "stage" (master data).

#include "db/TableObject.h"

class ReviewStageDAO final : public TableObject<ReviewStageDAO> {
 public:
  // Sets the table name and the columns, in table order.
  void initParam();
 private:
  friend class TableObject<ReviewStageDAO>;
  ReviewStageDAO() = default;
};
