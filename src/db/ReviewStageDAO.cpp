/*
 * Describes the bonus stages' table with StageDAO's column list, so both layouts change together.
 */
#include "db/ReviewStageDAO.h"

#include "db/StageDAO.h"

void ReviewStageDAO::initParam() { describeTable("reviewstage", StageDAO::kColumns); }
