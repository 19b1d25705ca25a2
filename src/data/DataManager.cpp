/*
 * Loads the game's in-memory state from the database tables, repairing missed stage releases on
 * the way. initialize has to come first: it fills tableMap, decides whether the database is usable
 * and sets the texts that stay when a row is missing. setVariousMessage then reads texts,
 * switches, tuning and progress in an order that matters, because the tutorial repair changes only
 * the tables while the area repair needs the loaded progress. Stages and areas count from 1, but
 * stageStates is indexed from 0.
 */
#include "data/DataManager.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "data/PhysicsTuning.h"
#include "db/AdTextDAO.h"
#include "db/CellText.h"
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
#include "ui/SoundManager.h"

using cell::leadingInt;

DataManager* DataManager::m_mySingleton = nullptr;

namespace {

// A row of a table, or an empty row when it is missing or has fewer cells
// than the table has columns.
SQLiteDAO::Row completeRow(SQLiteDAO* table, int id) {
  SQLiteDAO::Row row = table->getDataById(id);
  // Clearing a short row lets callers test empty() alone and then index any cell below
  // columnCount.
  if (static_cast<int>(row.size()) < table->columnCount) row.clear();
  return row;
}

}  // namespace

DataManager* DataManager::getInstance() {
  if (!m_mySingleton) m_mySingleton = new DataManager();
  return m_mySingleton;
}

// Resetting the pointer makes the next getInstance build a new object; pointers fetched earlier
// are no longer valid.
DataManager::~DataManager() { m_mySingleton = nullptr; }

void DataManager::initialize() {
  // The review state, user setting and game setting tables are not in this map; they are reached
  // through their own getInstance.
  tableMap = {
      {"gamemaster", MasterDataDAO::getInstance()},   {"masterversion", MasterVersionDAO::getInstance()},
      {"subversion", SubVersionDAO::getInstance()},   {"adtext", AdTextDAO::getInstance()},
      {"userstate", UserStateDAO::getInstance()},     {"stage", StageDAO::getInstance()},
      {"reviewstage", ReviewStageDAO::getInstance()}, {"physicssetting", PhysicsSettingDAO::getInstance()},
  };

  MasterDataDAO::getInstance()->initParam();
  MasterVersionDAO::getInstance()->initParam();
  SubVersionDAO::getInstance()->initParam();
  UserStateDAO::getInstance()->initParam();
  UserReviewStateDAO::getInstance()->initParam();
  StageDAO::getInstance()->initParam();
  ReviewStageDAO::getInstance()->initParam();
  AdTextDAO::getInstance()->initParam();
  PhysicsSettingDAO::getInstance()->initParam();
  UserSettingDAO::getInstance()->initParam();
  GameSettingDAO::getInstance()->initParam();

  // A file that the key does not open would otherwise make every launch
  // try, and fail, to create the tables in it.
  SQLiteDAO::setAsideUnreadableDatabase(MasterVersionDAO::getInstance()->dbPath);

  // The existence test comes first and short-circuits, so no version rows are read when there is
  // no database.
  dbExists = MasterVersionDAO::getInstance()->isDBExist() && hasCompleteVersionRows();
  if (dbExists) {
    // The row was there a moment ago, but a read can still fail.
    SQLiteDAO::Row version = MasterVersionDAO::getInstance()->getDataById(1);
    // The size test covers a failed read: a missing cell leaves the flag false.
    appWeakReqFlag = version.size() > 2 && leadingInt(version[2]) == 1;
  } else {
    appWeakReqFlag = false;
    displayAdInterval = 0;
  }

  reviewStr = "レビューしてあたらしいステージを解放しよう！";
  shareStr = "切ろうぜ!!! #TROVA";
  imageInsertStr = "石を切って敵を倒せ";
  areaAlertStr = "ステージクリアで次のエリアが解放されるよ！";
  localPushStr1 = "さぁ切ろうぜ!!!!";
  localPushStr2 = "(\u00B4\u30FB\u03C9\u30FB\uFF40)";
  localPushStr3 = "(\u0302\u25CE)\u0302- (\u0302\u25CE)\u0302- (\u0302\u25CE)\u0302- (\u0302\u25CE)\u0302-";

  // This stands until setVariousMessage finds a complete user setting row, so a player without one
  // gets the tutorial.
  isTutorialNeeded = true;
  isMasterUpdateNeeded = false;
}

bool DataManager::hasCompleteVersionRows() {
  // A first start killed between creating the tables and storing the
  // version document leaves the tables without their rows.
  if (completeRow(MasterVersionDAO::getInstance(), 1).empty()) return false;
  for (int id = 1; id <= 5; ++id)
    if (completeRow(SubVersionDAO::getInstance(), id).empty()) return false;
  return true;
}

void DataManager::setVariousMessage() {
  // A missing row keeps the values that are there (built-in or earlier).
  auto master = tableMap.find("gamemaster");
  // find is used because operator[] would insert a null table pointer under a name that is not
  // registered.
  SQLiteDAO::Row texts = master != tableMap.end() ? completeRow(master->second, 1) : SQLiteDAO::Row{};
  if (!texts.empty()) {
    // The highest cell read here is 10, so completeRow's check covers these reads only while the
    // table's columnCount is at least 11.
    reviewStr = texts[3];
    shareStr = texts[4];
    imageInsertStr = texts[5];
    areaAlertStr = texts[6];
    localPushStr1 = texts[7];
    localPushStr2 = texts[8];
    localPushStr3 = texts[9];
    displayAdInterval = leadingInt(texts[10]);
  }

  if (SQLiteDAO::Row switches = completeRow(GameSettingDAO::getInstance(), 1); !switches.empty()) {
    SoundManager* sound = SoundManager::getInstance();
    // Only the value 1 switches something on; any other number counts as off.
    sound->bgmSwitch = leadingInt(switches[1]) == 1;
    sound->seSwitch = leadingInt(switches[2]) == 1;
    isNotificationOn = leadingInt(switches[3]) == 1;
  }

  if (SQLiteDAO::Row physics = completeRow(PhysicsSettingDAO::getInstance(), 1); !physics.empty()) {
    // Columns 1 to 12 under their own names, each kept within its range.
    const auto ranges = physicsTuningRanges();
    // Range i belongs to cell i + 1, as cell 0 is not a tuning value. The loop stops at the
    // shorter of the two lists.
    for (size_t i = 0; i < ranges.size() && i + 1 < physics.size(); ++i)
      setPhysicsParameter(ranges[i].name, saneTuningValue(ranges[i], cell::leadingDouble(physics[i + 1])));
  }

  // Must run before the user setting and progress rows are read below, because it changes only the
  // tables; the loads that follow then pick up the repaired values.
  releaseTutorialStagesMissedAtLoad();
  if (SQLiteDAO::Row user = completeRow(UserSettingDAO::getInstance(), 1); !user.empty()) {
    lastPlayedStage = leadingInt(user[1]);
    isTutorialNeeded = leadingInt(user[2]) != 1;
    isReviewDone = leadingInt(user[3]) == 1;
  }
  isBonusMode = false;

  // Each row is the progress of the stage of its id, not of its position: a
  // row lost in the middle must not shift every later stage. A stage
  // without a row reads as locked.
  std::vector<SQLiteDAO::Row> states = UserStateDAO::getInstance()->getAllDBData();
  // The highest valid id sets the size, not the number of rows: rows 1, 2 and 12 give 12 stages,
  // of which 3 to 11 stay locked.
  int stages = 0;
  for (const SQLiteDAO::Row& row : states) {
    const int id = row.empty() ? 0 : leadingInt(row[0]);
    // The upper limit keeps a damaged id from making stageStates enormous.
    if (id >= 1 && id <= kMostStages) stages = std::max(stages, id);
  }
  // One entry per area that the rows have: a fixed ten would never open
  // area 11 and beyond.
  areaClearCount.clear();
  // Rounds up, so a partly filled area counts: 9 stages give 17 / 9 = 1 area, and 10 give 18 / 9 =
  // 2.
  const int areas = (stages + kStagesPerArea - 1) / kStagesPerArea;
  for (int area = 1; area <= areas; ++area) areaClearCount[area] = 0;

  stageStates.assign(static_cast<size_t>(stages), stageDataStruct{});
  for (const SQLiteDAO::Row& row : states) {
    const int id = row.empty() ? 0 : leadingInt(row[0]);
    // Cell 3 is read below, so a row with fewer than four cells is skipped and its stage keeps the
    // locked default.
    if (id < 1 || id > stages || row.size() < 4) continue;
    stageDataStruct& state = stageStates[static_cast<size_t>(id) - 1];
    state.playable = leadingInt(row[1]);
    state.highScore = leadingInt(row[3]);
    // Counts stages, not stars: a stage cleared with three stars adds one, like a stage cleared
    // with one.
    if (state.highScore > 0) ++areaClearCount[areaOfStage(id)];
  }

  // Needs both the clear counts and stageStates complete. It changes playable states but not the
  // counts, so the test below is unaffected by it.
  releaseAreasMissedAtLoad();

  auto first = areaClearCount.find(1);
  // More than 5 means at least six of the area's nine stages.
  isFirstAreaCleared = first != areaClearCount.end() && first->second > 5;
}

void DataManager::releaseTutorialStagesMissedAtLoad() {
  UserStateDAO* userState = UserStateDAO::getInstance();
  auto cleared = [&](int stage) { return leadingInt(userState->getOneDataById(stage, "cleared")) == 1; };
  // The condition on playable limits the write to a row that is still locked; when nothing was
  // missed, it matches no row.
  if (cleared(1)) userState->updateData("playable = 1", "id = 2 AND playable = 0");
  if (cleared(2)) userState->updateData("playable = 1", "id = 3 AND playable = 0");
  if (cleared(3)) {
    UserSettingDAO::getInstance()->updateData("isTutorialFinished = 1", "id = 1 AND isTutorialFinished = 0");
    // Stages 4 to 9 are the rest of area 1, which opens as a whole once the tutorial's third stage
    // is cleared.
    userState->updateData("playable = 1", "id BETWEEN 4 AND 9 AND playable = 0");
  }
}

void DataManager::releaseAreasMissedAtLoad() {
  bool previousHadMoreThanFive = false;
  // The map iterates in ascending order and setVariousMessage enters each area from 1 without
  // gaps, so the previous entry is always area - 1.
  for (const auto& [area, count] : areaClearCount) {
    // Counts of 6, 0 and 0 open area 2 but not area 3, since area 2 has too few clears itself. The
    // condition holds again at each load until area 2 passes five, so these writes must stay
    // harmless when repeated.
    if (previousHadMoreThanFive && count <= 5) {
      UserStateDAO* userState = UserStateDAO::getInstance();
      userState->updateData("playable = 1", "area = " + std::to_string(area));
      userState->updateData("playable = 1", "area = " + std::to_string(area - 1));
      for (int releasedArea : {area, area - 1}) {
        // Turns an area into zero-based indices: area 2 starts at 9 and ends before 18. With only
        // 12 stages the end is cut to 12, so a partly filled last area does not run past the
        // vector.
        size_t first = static_cast<size_t>(kStagesPerArea) * static_cast<size_t>(releasedArea - 1);
        size_t last = std::min(first + kStagesPerArea, stageStates.size());
        // Only locked stages are overwritten, so the stars of stages already playable stay.
        for (size_t k = first; k < last; ++k)
          if (stageStates[k].playable == 0) stageStates[k] = {1, 0};
      }
    }
    previousHadMoreThanFive = count > 5;
  }
}

std::vector<SQLiteDAO*> DataManager::masterTables() {
  return {MasterDataDAO::getInstance(), StageDAO::getInstance(), ReviewStageDAO::getInstance(),
          AdTextDAO::getInstance(), PhysicsSettingDAO::getInstance()};
}

std::vector<SQLiteDAO*> DataManager::playerAndVersionTables() {
  return {MasterVersionDAO::getInstance(),   SubVersionDAO::getInstance(),   UserStateDAO::getInstance(),
          UserReviewStateDAO::getInstance(), UserSettingDAO::getInstance(), GameSettingDAO::getInstance()};
}

int DataManager::createTable() {
  int rc = 0;
  for (SQLiteDAO* table : masterTables()) rc = table->createTable();
  return rc;
}

int DataManager::dropTable() {
  int rc = 0;
  for (SQLiteDAO* table : masterTables()) rc = table->dropTable();
  return rc;
}

int DataManager::appVersionStrToIntger(std::string name) {
  // A position past the end of a short name reads as 0.
  auto digit = [&](size_t position) {
    return position < name.size() ? static_cast<signed char>(name[position]) - '0' : 0;
  };
  // Positions 1 and 3 hold the dots and are not read. "1.2" gives 100 + 20 + 0 = 120, as position
  // 4 is past its end.
  return 100 * digit(0) + 10 * digit(2) + digit(4);
}

void DataManager::nextAreaRelease(int area) {
  // Area 2 releases stages 10 to 18; stageRelease ignores numbers beyond the loaded stages.
  for (int k = 0; k < kStagesPerArea; ++k) stageRelease(kStagesPerArea * (area - 1) + k + 1);
}

void DataManager::stageRelease(int stage) {
  if (stage < 1 || static_cast<size_t>(stage) > stageStates.size()) return;
  // Replaces the whole record, so an earlier highScore is lost. Only memory changes here: the
  // table row and areaClearCount stay as they were.
  stageStates[static_cast<size_t>(stage) - 1] = {1, 0};
}

void DataManager::setPhysicsParameter(std::string name, float value) {
  physicsParameters[std::move(name)] = value;
}

float DataManager::getPhysicsParameter(std::string name) {
  // try_emplace stores 0 only when the name is absent and leaves an existing value alone. Reading
  // an unknown name therefore adds an entry to the map.
  return physicsParameters.try_emplace(std::move(name), 0.0f).first->second;
}
