#include "db/ReviewStageDAO.h"

void ReviewStageDAO::initParam() {
  describeTable("reviewstage", {
                    {"id", kIntegerPrimaryKey},
                    {"level", kText},
                    {"cutLimit", kInteger},
                    {"crushRate2str", kInteger},
                    {"crushRate1str", kInteger},
                    {"mapData", kText},
                });
}
