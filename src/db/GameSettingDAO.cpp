/*
 * Describes the switches table and writes its starting row through insertRow.
 */
#include "db/GameSettingDAO.h"

void GameSettingDAO::initParam() {
  describeTable("gamesetting", {
                    {"id", kIntegerPrimaryKey},
                    {"isBgmOn", kInteger},
                    {"isSeOn", kInteger},
                    {"isNotificationOn", kInteger},
                });
}

// The cells are in column order, and insertRow joins them into the SQL unquoted.
SQLiteDAO::Row GameSettingDAO::initialRow() { return {"1", "1", "1", "1"}; }

int GameSettingDAO::insertInitData() { return insertRow(initialRow()); }
