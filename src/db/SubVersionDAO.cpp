/*
 * Describes the sheet versions' table, whose tablename column holds a real number.
 */
#include "db/SubVersionDAO.h"

void SubVersionDAO::initParam() {
  describeTable("subversion", {
                    {"id", kIntegerPrimaryKey},
                    {"tablename", kReal},
                    {"version", kReal},
                });
}
