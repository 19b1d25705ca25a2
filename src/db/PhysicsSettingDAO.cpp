/*
 * Describes the tuning table: an id and twelve reals.
 */
#include "db/PhysicsSettingDAO.h"

void PhysicsSettingDAO::initParam() {
  // physicsTuningRanges follows the order of columns 1 to 12, enemyFriction to cutEffect, so a
  // column moved here must move there too.
  describeTable("physicssetting", {
                    {"id", kIntegerPrimaryKey},
                    {"enemyFriction", kReal},
                    {"enemyRestitution", kReal},
                    {"enemyDensity", kReal},
                    {"enemyLongitudinalMovement", kReal},
                    {"enemyCrosswiseMovement", kReal},
                    {"floorFriction", kReal},
                    {"floorRestitution", kReal},
                    {"blockFriction", kReal},
                    {"blockRestitution", kReal},
                    {"blockDensity", kReal},
                    {"worldSpeed", kReal},
                    {"cutEffect", kReal},
                });
}
