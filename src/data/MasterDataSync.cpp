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
// touched, then replaces the master tables, adds the player's new rows and
// stores the sub-versions in one transaction (see MasterTableSwap.h). A bad
// row, a wrong type or a killed process leaves the old master data, the
// player's tables as they were, and the sub-versions unchanged, so the next
// start downloads again.
//
// The conversion and the transaction may run on a worker thread (the
// loading scene's import): they read only the table objects' descriptions
// and the remembered sub-versions, and write through a connection of their
// own, while the main thread leaves the database alone until the result is
// handed back.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/ApiAccessor.h"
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
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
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

void writePendingSubVersions(ImportTransaction& transaction) {
  std::optional<PendingSubVersions>& pending = pendingSubVersions();
  if (!pending) return;
  SubVersionDAO* table = SubVersionDAO::getInstance();
  transaction.write({table, false, pending->firstRows});
  for (const auto& [id, version] : pending->updates) {
    char text[96];
    std::snprintf(text, sizeof text, "UPDATE subversion SET version = %f WHERE id = %d;", version, id);
    transaction.execute(text);
  }
}

// The rows of ids 1 to `count` that `table` lacks.
template <typename RowOf>
TableImport missingRows(ImportTransaction& transaction, SQLiteDAO* table, int count, RowOf rowOf) {
  TableImport import{table, false, {}};
  const std::set<int> stored = transaction.storedIds(*table);
  for (int id = 1; id <= count; ++id)
    if (!stored.count(id)) import.rows.push_back(rowOf(id));
  return import;
}

// Brings the player's rows up to the stage counts from the ids that are
// there (never from a row count: a row lost in the middle would shift every
// later stage), so that an import interrupted before them is completed by
// the next one. Stage 1's row is there even without stages, as on a first
// start.
void addPlayerRows(ImportTransaction& transaction, int stageCount, int reviewStageCount) {
  const auto stateRow = [](int id) {
    return id == 1 ? UserStateDAO::firstStageRow() : UserStateDAO::lockedStageRow(id);
  };
  transaction.write(missingRows(transaction, UserStateDAO::getInstance(), std::max(1, stageCount), stateRow));
  transaction.write(missingRows(transaction, UserReviewStateDAO::getInstance(), reviewStageCount,
                                &UserReviewStateDAO::playableRow));
  for (auto [table, row] : {std::pair{static_cast<SQLiteDAO*>(UserSettingDAO::getInstance()), UserSettingDAO::initialRow()},
                            std::pair{static_cast<SQLiteDAO*>(GameSettingDAO::getInstance()), GameSettingDAO::initialRow()}})
    if (transaction.countRows(*table) == 0) transaction.write({table, false, {row}});
}

// The whole document converted and checked; nothing when any sheet of a
// known table has a row that does not fill the table's columns.
std::optional<std::vector<TableImport>> convertMasterDocument(const DataManager& data,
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

// What an import came to, for the main thread.
struct ImportOutcome {
  bool stored = false;
  int stageCount = 0;
  int reviewStageCount = 0;
  int failure = 0;  // the database's result code when it refused the import
  std::string failureMessage;
};

ImportOutcome importMasterDocument(const DataManager& data, const std::string& body) {
  std::optional<master_sheets::Document> document = master_sheets::Document::parse(body, "v_0");
  std::optional<std::vector<TableImport>> imports;
  if (document) imports = convertMasterDocument(data, *document);
  if (!imports) return {};
  document.reset();

  ImportTransaction transaction(*MasterVersionDAO::getInstance());
  for (const TableImport& import : *imports) transaction.ensureTable(*import.table);
  for (SQLiteDAO* table : DataManager::playerAndVersionTables()) transaction.ensureTable(*table);
  for (const TableImport& import : *imports) transaction.write(import);
  ImportOutcome outcome;
  outcome.stageCount = transaction.countRows(*StageDAO::getInstance());
  outcome.reviewStageCount = transaction.countRows(*ReviewStageDAO::getInstance());
  addPlayerRows(transaction, outcome.stageCount, outcome.reviewStageCount);
  writePendingSubVersions(transaction);
  outcome.stored = transaction.commit();
  outcome.failure = transaction.failure();
  outcome.failureMessage = transaction.failureMessage();
  return outcome;
}

void finishMasterImport(DataManager& data, const ImportOutcome& outcome) {
  if (outcome.stored) {
    data.stageCount = outcome.stageCount;
    data.reviewStageCount = outcome.reviewStageCount;
  } else if (outcome.failure != 0) {
    // Here rather than on the import's thread: the log and the store's
    // failure note belong to the main thread.
    engine::logLine("database: the master import failed: %s", outcome.failureMessage.c_str());
    SQLiteDAO::noteStorageResult(outcome.failure);
  }
  pendingSubVersions().reset();
  go(routes().pushTitleThroughWhite);
}

// The one import that may be running off the main thread; the process
// waits for it at exit rather than cut its transaction short.
class ImportWorker {
 public:
  ~ImportWorker() { join(); }
  void start(std::function<void()> work) {
    join();
    thread_ = std::thread(std::move(work));
  }
  void join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};
ImportWorker& importWorker() {
  static ImportWorker worker;
  return worker;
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
  finishMasterImport(*this, importMasterDocument(*this, response.body));
}

void DataManager::setMasterDataInBackground(engine::WebFetcher* client, const engine::WebResponse& response) {
  if (!responseCounts(response)) {
    setMasterData(client, response);
    return;
  }
  ApiAccessor::beginCompletionWork();
  importWorker().start([this, body = response.body] {
    const ImportOutcome outcome = importMasterDocument(*this, body);
    engine::main_thread::post([this, outcome] {
      importWorker().join();
      ApiAccessor::endCompletionWork();
      finishMasterImport(*this, outcome);
    });
  });
}
