// The master-data handlers: the version check at every start and the
// import of the master document.
//
// Two points differ on purpose from a straight reading of the flow:
//
// The server's newer sub-versions are only remembered by the version check
// and written to "subversion" after the master import has committed. Were
// they written first, a master download that then fails would leave stored
// versions that claim the new data, and it would never be fetched again.
//
// The import converts and checks the whole document before the database is
// touched, then replaces the master tables in one transaction (see
// MasterTableSwap.h). A bad row, a wrong type or a killed process leaves the
// old master data, the player's tables as they were, and the sub-versions
// unchanged, so the next start downloads again.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/MasterSheets.h"
#include "data/MasterSyncRoutes.h"
#include "data/MasterTableSwap.h"
#include "db/CellText.h"
#include "db/GameSettingDAO.h"
#include "db/ReviewStageDAO.h"
#include "db/StageDAO.h"
#include "db/MasterVersionDAO.h"
#include "db/SubVersionDAO.h"
#include "db/UserReviewStateDAO.h"
#include "db/UserSettingDAO.h"
#include "db/UserStateDAO.h"
#include "engine/net/WebFetcher.h"

using cell::leadingDouble;
using cell::leadingInt;

namespace {

MasterSyncRoutes& routes() {
  static MasterSyncRoutes current;
  return current;
}

void go(const std::function<void()>& route) {
  if (route) route();
}

constexpr int kVersionedSheets = 5;

// What the version check found newer, written once the import committed.
struct PendingSubVersions {
  std::vector<std::pair<int, double>> updates;  // id, new version (database present)
  std::vector<SQLiteDAO::Row> firstRows;        // the whole sheet (new database)
};
std::optional<PendingSubVersions>& pendingSubVersions() {
  static std::optional<PendingSubVersions> pending;
  return pending;
}

constexpr const char* kMasterTables[] = {"adtext", "gamemaster", "physicssetting", "reviewstage", "stage"};

bool isMasterTable(const std::string& name) {
  for (const char* table : kMasterTables)
    if (name == table) return true;
  return false;
}

// No usable response: play on with the stored data, or, with nothing
// usable stored, leave no half-made database behind (but the player's
// tables that were there) and end.
void failWithoutResponse(DataManager& data) {
  if (data.dbExists) {
    go(routes().replaceWithTitle);
    return;
  }
  data.dropTablesOfStart();
  if (routes().exitProcess) routes().exitProcess(1);
}

bool responseCounts(const engine::WebResponse& response) { return response.succeeded; }

void storeRows(SQLiteDAO* table, std::vector<SQLiteDAO::Row> rows) {
  table->rows = std::move(rows);
  table->insertParseData();
  table->rows.clear();
}

void readMasterVersionSheet(DataManager& data, const master_sheets::Document& document, int storedWeak,
                            int storedStrong) {
  MasterVersionDAO* table = MasterVersionDAO::getInstance();
  master_sheets::Rows rows = document.convertedRows("masterversion", table->columnNames);
  std::erase_if(rows, [&](const SQLiteDAO::Row& row) { return static_cast<int>(row.size()) != table->columnCount; });
  if (rows.empty()) return;
  if (!data.dbExists) {
    SQLiteDAO::Row last = rows.back();
    last[0] = "1";
    data.appWeakReqFlag = leadingInt(last[2]) == 1;
    data.forceUpdate = leadingInt(last[4]) == 1;
    storeRows(table, {std::move(last)});
    return;
  }
  for (const SQLiteDAO::Row& row : rows) {
    if (data.appVersionStrToIntger(row[1]) != data.appVersion) continue;
    const int weak = leadingInt(row[2]);
    const int strong = leadingInt(row[3]);
    data.appWeakReqFlag = weak == 1;
    data.forceUpdate = leadingInt(row[4]) == 1;
    // Only the parsed numbers reach the statement, never the cell's text.
    if (weak != storedWeak) table->updateData("appWeakReqFlag = " + std::to_string(weak), "id = 1");
    if (strong != storedStrong) table->updateData("appStrongReqFlag = " + std::to_string(strong), "id = 1");
    return;
  }
}

// A version as it reads back once stored: written with six decimals, kept
// as a double, read back with 15 significant digits. Comparing the server's
// version in this form keeps a version with more digits than that from
// looking newer at every start.
double inStoredForm(double version) {
  char written[400];
  std::snprintf(written, sizeof written, "%f", version);
  char readBack[64];
  std::snprintf(readBack, sizeof readBack, "%.15g", leadingDouble(written));
  return leadingDouble(readBack);
}

// A sub-version that is not a finite number would be stored as infinity, and
// no later version would ever be newer: such a document reads as unparseable.
bool allSubVersionsFinite(const master_sheets::Document& document) {
  for (const SQLiteDAO::Row& row : document.convertedRows("subversion", SubVersionDAO::getInstance()->columnNames))
    if (row.size() >= 3 && !std::isfinite(leadingDouble(row[2]))) return false;
  return true;
}

void readSubVersionSheet(DataManager& data, const master_sheets::Document& document, const double stored[]) {
  SubVersionDAO* table = SubVersionDAO::getInstance();
  master_sheets::Rows rows = document.convertedRows("subversion", table->columnNames);
  PendingSubVersions& pending = pendingSubVersions().emplace();
  if (!data.dbExists) {
    std::erase_if(rows, [&](const SQLiteDAO::Row& row) { return static_cast<int>(row.size()) != table->columnCount; });
    pending.firstRows = std::move(rows);
    return;
  }
  // Row k of the sheet is the version of table k; a short or missing row
  // counts as not newer.
  for (int k = 1; k <= kVersionedSheets && k <= static_cast<int>(rows.size()); ++k) {
    const SQLiteDAO::Row& row = rows[static_cast<size_t>(k - 1)];
    if (static_cast<int>(row.size()) != table->columnCount) continue;
    const double newer = inStoredForm(leadingDouble(row[2]));
    if (newer > stored[k - 1]) {
      pending.updates.emplace_back(k, newer);
      data.isMasterUpdateNeeded = true;
    }
  }
}

void writePendingSubVersions() {
  std::optional<PendingSubVersions>& pending = pendingSubVersions();
  if (!pending) return;
  SubVersionDAO* table = SubVersionDAO::getInstance();
  if (!pending->firstRows.empty()) storeRows(table, std::move(pending->firstRows));
  for (const auto& [id, version] : pending->updates) {
    char text[64];
    std::snprintf(text, sizeof text, "version = %f", version);
    table->updateData(text, "id = " + std::to_string(id));
  }
  pending.reset();
}

// Brings the player's rows up to the stage counts from the ids that are
// there (never from a row count: a row lost in the middle would shift every
// later stage), so that an import interrupted before them is completed by
// the next one. True when every row is in place; only then may the versions
// say the import is complete, or the next start would never fetch it again.
bool addPlayerRows(int stageCount, int reviewStageCount) {
  // Stage 1's row is there even without stages, as on a first start.
  bool complete = UserStateDAO::getInstance()->insertMissingRows(std::max(stageCount, 1)) == 0;
  complete = UserReviewStateDAO::getInstance()->insertMissingRows(reviewStageCount) == 0 && complete;
  const int settingRows = UserSettingDAO::getInstance()->countAllData();
  const int gameSettingRows = GameSettingDAO::getInstance()->countAllData();
  if (settingRows < 0 || gameSettingRows < 0) return false;
  if (settingRows == 0) complete = UserSettingDAO::getInstance()->insertInitData() == 0 && complete;
  if (gameSettingRows == 0) complete = GameSettingDAO::getInstance()->insertInitData() == 0 && complete;
  return complete;
}

// A second look, since a failed read can also look like an empty table:
// every stage has its player's row.
bool playerRowsComplete() {
  const int stages = StageDAO::getInstance()->countAllData();
  const int reviewStages = ReviewStageDAO::getInstance()->countAllData();
  return stages >= 0 && reviewStages >= 0 && UserStateDAO::getInstance()->countAllData() >= stages &&
         UserReviewStateDAO::getInstance()->countAllData() >= reviewStages &&
         UserSettingDAO::getInstance()->countAllData() > 0 && GameSettingDAO::getInstance()->countAllData() > 0;
}

// The whole document converted and checked; nothing when any sheet of a
// known table has a row that does not fill the table's columns.
std::optional<std::vector<TableImport>> convertMasterDocument(DataManager& data,
                                                             const master_sheets::Document& document) {
  std::vector<TableImport> imports;
  for (const std::string& name : document.sheetNames()) {
    auto table = data.tableMap.find(name);
    if (table == data.tableMap.end()) continue;
    TableImport& import = imports.emplace_back();
    import.table = table->second;
    import.replace = isMasterTable(name);
    import.rows = document.convertedRows(name, table->second->columnNames);
    if (!master_sheets::allRowsComplete(import.rows, static_cast<size_t>(table->second->columnCount)))
      return std::nullopt;
  }
  // A master table without a sheet is emptied, as the import always did.
  for (const char* name : kMasterTables) {
    if (document.hasSheet(name)) continue;
    auto table = data.tableMap.find(name);
    if (table != data.tableMap.end()) imports.push_back({table->second, true, {}});
  }
  return imports;
}

}  // namespace

void setMasterSyncRoutes(MasterSyncRoutes next) { routes() = std::move(next); }
const MasterSyncRoutes& masterSyncRoutes() { return routes(); }

void DataManager::confirmMasterVersion(engine::WebFetcher*, const engine::WebResponse& response) {
  pendingSubVersions().reset();
  if (!responseCounts(response)) {
    failWithoutResponse(*this);
    return;
  }
  std::optional<master_sheets::Document> document = master_sheets::Document::parse(response.body, "VERSION_SHEET");
  if (document && !allSubVersionsFinite(*document)) document.reset();
  if (document) {
    int storedWeak = 0, storedStrong = 0;
    double stored[kVersionedSheets] = {1.0, 1.0, 1.0, 1.0, 1.0};
    if (dbExists) {
      SQLiteDAO::Row version = MasterVersionDAO::getInstance()->getDataById(1);
      if (version.size() >= 4) {
        storedWeak = leadingInt(version[2]);
        storedStrong = leadingInt(version[3]);
      }
      for (int k = 1; k <= kVersionedSheets; ++k) {
        SQLiteDAO::Row row = SubVersionDAO::getInstance()->getDataById(k);
        if (row.size() >= 3) stored[k - 1] = leadingDouble(row[2]);
      }
    }
    for (const std::string& sheet : document->sheetNames()) {
      if (sheet == "masterversion") readMasterVersionSheet(*this, *document, storedWeak, storedStrong);
      else if (sheet == "subversion") readSubVersionSheet(*this, *document, stored);
    }
  }

  if (forceUpdate) {
    UserSettingDAO::getInstance()->updateData("isReviewDone = 0", "id = 1");
    go(routes().replaceWithUpdate);
  } else if (isMasterUpdateNeeded || !dbExists) {
    go(routes().replaceWithLoad);
  } else {
    go(routes().replaceWithTitle);
  }
}

void DataManager::setMasterData(engine::WebFetcher*, const engine::WebResponse& response) {
  if (!responseCounts(response)) {
    pendingSubVersions().reset();
    failWithoutResponse(*this);
    return;
  }
  std::optional<master_sheets::Document> document = master_sheets::Document::parse(response.body, "v_0");
  std::optional<std::vector<TableImport>> imports;
  if (document) imports = convertMasterDocument(*this, *document);
  if (imports && importTablesAtomically(std::move(*imports)) == 0) {
    const int stages = StageDAO::getInstance()->countAllData();
    const int reviewStages = ReviewStageDAO::getInstance()->countAllData();
    stageCount = std::max(0, stages);
    reviewStageCount = std::max(0, reviewStages);
    // A count that could not be read would leave the player's rows short.
    if (stages >= 0 && reviewStages >= 0 && addPlayerRows(stageCount, reviewStageCount) && playerRowsComplete())
      writePendingSubVersions();
  }
  pendingSubVersions().reset();
  go(routes().pushTitleThroughWhite);
}
