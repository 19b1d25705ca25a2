#include "db/StageDAO.h"

void StageDAO::initParam() {
  describeTable("stage", {
                    {"id", kIntegerPrimaryKey},
                    {"level", kText},
                    {"cutLimit", kInteger},
                    {"crushRate2str", kInteger},
                    {"crushRate1str", kInteger},
                    {"mapData", kText},
                });
}
