#include "db/UserReviewStateDAO.h"

#include <set>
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
    if (result != 0) rc = result;
  }
  return rc;
}

int UserReviewStateDAO::insertInitDataForID(int id) {
  return insertData("id, playable, cleared, highScore", std::to_string(id) + ", 1, 0, 0");
}

int UserReviewStateDAO::insertMissingRows(int count) {
  const std::set<int> stored = storedIds();
  int rc = 0;
  for (int id = 1; id <= count; ++id) {
    if (stored.count(id)) continue;
    if (int result = insertInitDataForID(id); result != 0) rc = result;
  }
  return rc;
}
