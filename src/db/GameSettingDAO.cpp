#include "db/GameSettingDAO.h"

void GameSettingDAO::initParam() {
  describeTable("gamesetting", {
                    {"id", kIntegerPrimaryKey},
                    {"isBgmOn", kInteger},
                    {"isSeOn", kInteger},
                    {"isNotificationOn", kInteger},
                });
}

int GameSettingDAO::insertInitData() {
  return insertData("id, isBgmOn, isSeOn, isNotificationOn", "1, 1, 1, 1");
}
