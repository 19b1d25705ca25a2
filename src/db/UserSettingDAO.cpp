#include "db/UserSettingDAO.h"

void UserSettingDAO::initParam() {
  describeTable("usersetting", {
                    {"id", kIntegerPrimaryKey},
                    {"lastPlayedStage", kInteger},
                    {"isTutorialFinished", kInteger},
                    {"isReviewDone", kInteger},
                });
}

int UserSettingDAO::insertInitData() {
  return insertData("id, lastPlayedStage, isTutorialFinished, isReviewDone", "1, 1, 0, 0");
}
