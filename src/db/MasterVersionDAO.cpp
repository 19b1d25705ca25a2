/*
 * Describes the app version's table; version is a real, so a stored 2 reads back as "2.0".
 */
#include "db/MasterVersionDAO.h"

void MasterVersionDAO::initParam() {
  describeTable("masterversion", {
                    {"id", kIntegerPrimaryKey},
                    {"version", kReal},
                    {"appWeakReqFlag", kInteger},
                    {"appStrongReqFlag", kInteger},
                    {"forceUpdate", kInteger},
                });
}
