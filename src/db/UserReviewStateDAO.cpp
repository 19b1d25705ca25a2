/*
 * Describes the table's columns and writes its starting rows, each built by playableRow with the
 * values in the column order of initParam.
 */
#include "db/UserReviewStateDAO.h"

#include <string>

void UserReviewStateDAO::initParam() {
  describeTable("userreviewstate", {
                    {"id", kIntegerPrimaryKey},
                    {"playable", kInteger},
                    {"cleared", kInteger},
                    {"highScore", kInteger},
                });
}

int UserReviewStateDAO::insertInitData(int count) {
  int rc = 0;
  for (int i = 1; i <= count; ++i) {
    int result = insertInitDataForID(i);
    // A failure doesn't stop the loop; the last non-zero code is returned.
    if (result != 0) rc = result;
  }
  return rc;
}

SQLiteDAO::Row UserReviewStateDAO::playableRow(int id) { return {std::to_string(id), "1", "0", "0"}; }

int UserReviewStateDAO::insertInitDataForID(int id) { return insertRow(playableRow(id)); }
