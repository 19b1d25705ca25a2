#pragma once
// The eleven table objects, for tests and benchmarks that make them anew on
// another folder (each object takes the database path when it is made).

#include <vector>

#include "db/AdTextDAO.h"
#include "db/GameSettingDAO.h"
#include "db/MasterDataDAO.h"
#include "db/MasterVersionDAO.h"
#include "db/PhysicsSettingDAO.h"
#include "db/ReviewStageDAO.h"
#include "db/StageDAO.h"
#include "db/SubVersionDAO.h"
#include "db/UserReviewStateDAO.h"
#include "db/UserSettingDAO.h"
#include "db/UserStateDAO.h"

namespace db_test {

inline std::vector<SQLiteDAO*> allTables() {
  return {MasterDataDAO::getInstance(),    StageDAO::getInstance(),          ReviewStageDAO::getInstance(),
          AdTextDAO::getInstance(),        PhysicsSettingDAO::getInstance(), MasterVersionDAO::getInstance(),
          SubVersionDAO::getInstance(),    UserStateDAO::getInstance(),      UserReviewStateDAO::getInstance(),
          UserSettingDAO::getInstance(),   GameSettingDAO::getInstance()};
}

inline void deleteAllTableObjects() {
  delete MasterDataDAO::getInstance();
  delete StageDAO::getInstance();
  delete ReviewStageDAO::getInstance();
  delete AdTextDAO::getInstance();
  delete PhysicsSettingDAO::getInstance();
  delete MasterVersionDAO::getInstance();
  delete SubVersionDAO::getInstance();
  delete UserStateDAO::getInstance();
  delete UserReviewStateDAO::getInstance();
  delete UserSettingDAO::getInstance();
  delete GameSettingDAO::getInstance();
}

}  // namespace db_test
