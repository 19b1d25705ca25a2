/*
 * Defines the column list that describes this table and, through ReviewStageDAO, the bonus stages'
 * table.
 */
#include "db/StageDAO.h"

const SQLiteDAO::Column StageDAO::kColumns[6] = {
    {"id", kIntegerPrimaryKey},
    {"level", kText},
    {"cutLimit", kInteger},
    {"crushRate2str", kInteger},
    {"crushRate1str", kInteger},
    {"mapData", kText},
};

void StageDAO::initParam() { describeTable("stage", kColumns); }
