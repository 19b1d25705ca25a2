/*
 * Describes the settings table and writes its starting row, whose values must follow the order of
 * the columns in initParam.
 */
#include "db/UserSettingDAO.h"

void UserSettingDAO::initParam() {
  describeTable("usersetting", {
                    {"id", kIntegerPrimaryKey},
                    {"lastPlayedStage", kInteger},
                    {"isTutorialFinished", kInteger},
                    {"isReviewDone", kInteger},
                });
}

SQLiteDAO::Row UserSettingDAO::initialRow() { return {"1", "1", "0", "0"}; }

int UserSettingDAO::insertInitData() { return insertRow(initialRow()); }
