/*
 * Describes the table of game texts, with displayAdInterval the only integer besides the id.
 */
#include "db/MasterDataDAO.h"

void MasterDataDAO::initParam() {
  // insertParseData binds cells by position, so this order must match that of the rows it is
  // given.
  describeTable("gamemaster", {
                    {"id", kIntegerPrimaryKey},
                    {"TWITTER_APP_ID", kText},
                    {"FACEBOOK_APP_ID", kText},
                    {"reviewStr", kText},
                    {"shareStr", kText},
                    {"imageInsertStr", kText},
                    {"areaAlertStr", kText},
                    {"localPushStr1", kText},
                    {"localPushStr2", kText},
                    {"localPushStr3", kText},
                    {"displayAdInterval", kInteger},
                });
}
