// The score and the end of a stage, on the data side: the counters, the
// clear level, and the result stored with the stages and areas it unlocks.
// The display and the result layer are screens of their own (StageScreens.h).

#include <string>

#include "db/CellText.h"
#include "db/TableTransaction.h"
#include "db/UserReviewStateDAO.h"
#include "db/UserSettingDAO.h"
#include "db/UserStateDAO.h"
#include "game/PhysicsWorldScene.h"
#include "platform/ExternalAdManager.h"

namespace {
DataManager& data() { return *DataManager::getInstance(); }
}  // namespace

void PhysicsWorldScene::scoreDraw() {
  if (const auto& hook = stageScreenHooks().buildDisplay) hook(*this);
}

void PhysicsWorldScene::scoreUpdate() {
  if (const auto& hook = stageScreenHooks().refreshDisplay) hook(*this);
}

void PhysicsWorldScene::updateClearLevel() {
  const int defeated = totalEnemies - enemyCount;
  clearLevel = defeated >= starThreshold3 ? 3 : defeated >= starThreshold2 ? 2 : defeated >= starThreshold1 ? 1 : 0;
}

void PhysicsWorldScene::releaseNextArea(int clearedCount, int area) {
  if (clearedCount == 6) UserStateDAO::getInstance()->updateData("playable = 1", "area = " + std::to_string(area + 1));
}

void PhysicsWorldScene::showResult() {
  if (resultLayer) return;
  traceStageEnd();
  if (clearLevel > 0)
    ExternalAdManager::getInstance()->showInerstitial();
  else
    ExternalAdManager::getInstance()->showInerstitialFailResult();
  // A designer's map is no stage of the player's: nothing to store.
  if (!data().stageRowOverride) {
    // The clear, the releases it implies and the last played stage are
    // stored together or not at all: a process killed between two of them
    // would otherwise lock the next stage for good.
    TableTransaction result(UserStateDAO::getInstance()->dbPath);
    recordResult();
    const std::string stage = std::to_string(data().currentStage);
    UserSettingDAO::getInstance()->updateData("lastPlayedStage = " + stage, "id = 1");
    result.commit();
  }
  if (const auto& hook = stageScreenHooks().showResultLayer)
    resultLayer = hook(*this, clearLevel, totalEnemies - enemyCount, totalEnemies);
  switchPause(true);
  // Without a result screen the stage still ends exactly once.
  if (!resultLayer) resultLayer = engine::make<engine::Node>();
}

void PhysicsWorldScene::recordResult() {
  DataManager& d = data();
  const int n = d.currentStage;
  SQLiteDAO& table = d.isBonusMode ? static_cast<SQLiteDAO&>(*UserReviewStateDAO::getInstance())
                                   : static_cast<SQLiteDAO&>(*UserStateDAO::getInstance());
  const int storedHighScore = cell::leadingInt(table.getOneDataById(n, "highScore"));
  const int storedCleared = cell::leadingInt(table.getOneDataById(n, "cleared"));
  if (clearLevel <= storedHighScore) return;

  const std::string id = "id = " + std::to_string(n);
  table.updateData("cleared = 1, highScore = " + std::to_string(clearLevel), id);
  if (d.isBonusMode || storedCleared != 0) return;

  const int area = DataManager::areaOfStage(n);
  const int clearedInArea = table.countDataBySentence("cleared = 1 AND area = " + std::to_string(area));
  releaseNextArea(clearedInArea, area);
  if (clearedInArea == 6) d.nextAreaRelease(area + 1);
  if (n >= 1 && static_cast<std::size_t>(n) <= d.stageStates.size()) d.stageStates[n - 1] = {1, clearLevel};

  // Only a first clear moves the tutorial on: a better score on stage 1
  // later must not lock stage 2's stars back to none.
  if (!d.isTutorialNeeded) return;
  const auto release = [&](int stage) {
    table.updateData("playable = 1", "id = " + std::to_string(stage));
    d.stageRelease(stage);
  };
  if (n == 1) release(2);
  if (n == 2) release(3);
  if (n == 3) {
    UserSettingDAO::getInstance()->updateData("isTutorialFinished = 1", "id = 1");
    for (int stage = 4; stage <= 9; ++stage) release(stage);
  }
}
