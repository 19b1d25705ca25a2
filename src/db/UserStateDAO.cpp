/*
 * Describes the stage progress table and fills it with an open first stage and locked ones after
 * it, values in initParam's column order.
 */
#include "db/UserStateDAO.h"

#include <string>

void UserStateDAO::initParam() {
  describeTable("userstate", {
                    {"id", kIntegerPrimaryKey},
                    {"playable", kInteger},
                    {"cleared", kInteger},
                    {"highScore", kInteger},
                    {"area", kInteger},
                });
}

SQLiteDAO::Row UserStateDAO::firstStageRow() { return {"1", "1", "0", "0", "1"}; }

SQLiteDAO::Row UserStateDAO::lockedStageRow(int id) {
  // Nine stages to an area: id 9 gives 8 / 9 + 1 = 1, id 10 gives 9 / 9 + 1 = 2.
  return {std::to_string(id), "0", "0", "0", std::to_string((id - 1) / 9 + 1)};
}

int UserStateDAO::insertInitData(int count) {
  int rc = insertRow(firstStageRow());
  for (int i = 2; i <= count; ++i) {
    int result = insertInitDataForID(i);
    if (result != 0) rc = result;
  }
  return rc;
}

int UserStateDAO::insertInitDataForID(int id) { return insertRow(lockedStageRow(id)); }
