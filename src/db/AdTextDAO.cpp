/*
 * Describes the text advertisements' table to SQLiteDAO, whose operations build their SQL from it.
 */
#include "db/AdTextDAO.h"

void AdTextDAO::initParam() {
  describeTable("adtext", {
                    {"id", kIntegerPrimaryKey},
                    {"adText", kText},
                    {"adUrl", kText},
                    {"adUrlAndroid", kText},
                });
}
