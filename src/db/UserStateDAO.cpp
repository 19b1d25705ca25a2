#include "db/UserStateDAO.h"

#include <set>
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

namespace {
constexpr const char* kColumns = "id, playable, cleared, highScore, area";

constexpr const char* kFirstRow = "1, 1, 0, 0, 1";
}  // namespace

int UserStateDAO::insertInitData(int count) {
  int rc = insertData(kColumns, kFirstRow);
  for (int i = 2; i <= count; ++i) {
    int result = insertInitDataForID(i);
    if (result != 0) rc = result;
  }
  return rc;
}

int UserStateDAO::insertInitDataForID(int id) {
  return insertData(kColumns, std::to_string(id) + ", 0, 0, 0, " + std::to_string((id - 1) / 9 + 1));
}

int UserStateDAO::insertMissingRows(int count) {
  const std::set<int> stored = storedIds();
  int rc = 0;
  for (int id = 1; id <= count; ++id) {
    if (stored.count(id)) continue;
    const int result = id == 1 ? insertData(kColumns, kFirstRow) : insertInitDataForID(id);
    if (result != 0) rc = result;
  }
  return rc;
}
