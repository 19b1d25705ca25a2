// The tables of a start that finds no usable database.
//
// Such a start is not always the first: a first start whose version rows
// ended up incomplete (an empty or unparseable version document, too few
// sub-version rows) leaves the database "not existing" although the player
// has played since. So the player's tables are never dropped once they
// exist: the start makes the master and version tables anew (they hold
// nothing of the player, and the version check fills them again) and the
// player's tables only where they are missing. A start that then gets no
// answer drops only what it made itself.

#include <array>

#include "data/DataManager.h"
#include "db/GameSettingDAO.h"
#include "db/MasterVersionDAO.h"
#include "db/SubVersionDAO.h"
#include "db/TableTransaction.h"
#include "db/UserReviewStateDAO.h"
#include "db/UserSettingDAO.h"
#include "db/UserStateDAO.h"

namespace {

std::array<SQLiteDAO*, 2> versionTables() { return {MasterVersionDAO::getInstance(), SubVersionDAO::getInstance()}; }

std::array<SQLiteDAO*, 4> playerTables() {
  return {UserStateDAO::getInstance(), UserReviewStateDAO::getInstance(), UserSettingDAO::getInstance(),
          GameSettingDAO::getInstance()};
}

}  // namespace

void DataManager::createTablesForStart() {
  // One transaction: a handful of syncs of the file instead of a few per
  // table.
  TableTransaction transaction(MasterVersionDAO::getInstance()->dbPath);
  createTable();
  for (SQLiteDAO* table : versionTables()) table->createTable();
  playerTablesMadeAtStart.clear();
  for (SQLiteDAO* table : playerTables()) {
    if (table->isDBExist()) continue;
    if (table->createTable() == 0) playerTablesMadeAtStart.push_back(table);
  }
  if (transaction.commit() != 0) playerTablesMadeAtStart.clear();
}

void DataManager::dropTablesOfStart() {
  dropTable();
  for (SQLiteDAO* table : versionTables()) table->dropTable();
  for (SQLiteDAO* table : playerTablesMadeAtStart) table->dropTable();
  playerTablesMadeAtStart.clear();
}
