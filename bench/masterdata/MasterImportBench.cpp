// The master import, at the shipped document's size and at 1000 stages
// with the shipped stage maps:
//
// - On an installed database (no player rows to add), setMasterData against
//   the least that the same work needs: a bare picojson parse and raw
//   prepared inserts of the same rows in one transaction, into the same kind
//   of encrypted database. The two run in turn within each iteration, so
//   both see the same machine state; the figure is the ratio of their
//   summed times (goal: at most 1.3).
// - On a first start (the tables just made, the player's rows written
//   too): the time at 10, 100 and 1000 stages, how it grows, and how often
//   the file is synced.
// - The longest main-thread frame while a first start stores 1000 stages,
//   with the loading scene's import on its worker thread.

#include <benchmark/benchmark.h>
#include <picojson.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "BenchFigure.h"
#include "DeploymentSettings.h"
#include "FileSyncCounter.h"
#include "MasterDocuments.h"
#include "TableObjects.h"
#include "data/DataManager.h"
#include "data/MasterSyncRoutes.h"
#include "db/StageDAO.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/files/FileLocator.h"
#include "engine/net/WebFetcher.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Goal;
using bench::reportFigure;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shipped document as the build makes it; 0 stages selects it.
std::string document(int stages) {
  if (stages == 0) return readAll(std::string(CLEAVIX_BINARY_DIR) + "/masterdata/json/setting-master.json");
  master_documents::MasterOptions options;
  options.stages = stages;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/stages"))
    options.maps.push_back(readAll(entry.path()));
  std::sort(options.maps.begin(), options.maps.end());
  return master_documents::masterDocument(options);
}

const std::string& cachedDocument(int stages) {
  static std::map<int, std::string> documents;
  auto found = documents.find(stages);
  if (found == documents.end()) found = documents.emplace(stages, document(stages)).first;
  return found->second;
}

// A new, empty database folder, with the table objects made anew on it.
class FreshDatabase {
 public:
  FreshDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cleavix-bench-import-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
    engine::FileLocator::shared().setWritableDirectory(folder_);
    db_test::deleteAllTableObjects();
    delete DataManager::getInstance();
    DataManager::getInstance()->initialize();
  }
  ~FreshDatabase() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

engine::WebResponse ok(const std::string& body) { return {true, 200, body, ""}; }

// The first start up to the import: the tables, then the version check.
void startFirstStart() {
  DataManager& data = *DataManager::getInstance();
  data.createTablesForStart();
  data.confirmMasterVersion(nullptr, ok(master_documents::versionDocument()));
}

// The baseline: parse, then for each known sheet empty the table and insert
// its rows, binding straight from the JSON values.
void rawImport(const std::string& body, const std::string& folder) {
  DataManager& data = *DataManager::getInstance();
  picojson::value root;
  std::string error;
  picojson::parse(root, body.begin(), body.end(), &error);
  sqlite3* connection = nullptr;
  sqlite3_open((folder + "/cleavix.db").c_str(), &connection);
  sqlite3_key(connection, settings::DATABASE_KEY, static_cast<int>(std::strlen(settings::DATABASE_KEY)));
  sqlite3_exec(connection, "BEGIN;", nullptr, nullptr, nullptr);
  for (const auto& [name, sheet] : root.get("v_0").get<picojson::object>()) {
    auto known = data.tableMap.find(name);
    if (known == data.tableMap.end()) continue;
    SQLiteDAO* table = known->second;
    sqlite3_exec(connection, ("DELETE FROM " + name + ";").c_str(), nullptr, nullptr, nullptr);
    std::string sql = "INSERT INTO " + name + " VALUES (?";
    for (int i = 1; i < table->columnCount; ++i) sql += ",?";
    sql += ");";
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr);
    for (const picojson::value& row : sheet.get<picojson::array>()) {
      for (int i = 0; i < table->columnCount; ++i) {
        const picojson::value& cell = row.get(table->columnNames[static_cast<size_t>(i)]);
        if (cell.is<std::string>()) {
          const std::string& text = cell.get<std::string>();
          sqlite3_bind_text(statement, i + 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        } else if (cell.is<double>()) {
          sqlite3_bind_double(statement, i + 1, cell.get<double>());
        }
      }
      sqlite3_step(statement);
      sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_exec(connection, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(connection);
}

std::map<int, double> installedRatios;

// Argument: stages (0: the shipped document).
void InstalledImportAgainstRawImport(benchmark::State& state) {
  const int stages = static_cast<int>(state.range(0));
  const std::string& body = cachedDocument(stages);
  FreshDatabase database;
  startFirstStart();
  DataManager& data = *DataManager::getInstance();
  data.setMasterData(nullptr, ok(body));
  data.dbExists = true;
  const int stored = StageDAO::getInstance()->countAllData();
  double ours = 0, raw = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    // Alternating which goes first, so that neither always meets a cold
    // cache or a pending write-back.
    for (int turn = 0; turn < 2; ++turn) {
      const auto start = Clock::now();
      if ((turn == 0) == oursFirst) {
        data.setMasterData(nullptr, ok(body));
        ours += secondsSince(start);
      } else {
        rawImport(body, database.folder());
        raw += secondsSince(start);
      }
    }
    oursFirst = !oursFirst;
  }
  if (StageDAO::getInstance()->countAllData() != stored || stored == 0)
    state.SkipWithError("the import did not arrive");
  installedRatios[stages] = raw > 0 ? ours / raw : 0;
  state.counters["ratio"] = installedRatios[stages];
  state.counters["setMasterData_ms"] = benchmark::Counter(ours * 1000, benchmark::Counter::kAvgIterations);
  state.counters["raw_ms"] = benchmark::Counter(raw * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(InstalledImportAgainstRawImport)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

struct FirstStart {
  double seconds = 0;
  int syncs = 0;
};

// The median of a few first starts at `stages` (0: the shipped document).
FirstStart firstStart(int stages, int runs) {
  const std::string& body = cachedDocument(stages);
  std::vector<FirstStart> measured;
  for (int run = 0; run < runs; ++run) {
    FreshDatabase database;
    startFirstStart();
    db_test::FileSyncCounter& counter = db_test::FileSyncCounter::shared();
    counter.reset();
    const auto start = Clock::now();
    DataManager::getInstance()->setMasterData(nullptr, ok(body));
    measured.push_back({secondsSince(start), counter.syncs()});
  }
  std::sort(measured.begin(), measured.end(), [](auto& a, auto& b) { return a.seconds < b.seconds; });
  return measured[measured.size() / 2];
}

// The main thread's frames while the loading scene's import of a first
// start runs: each frame runs what was posted to it and is paced at 60 Hz.
double longestFrameDuringBackgroundImport(int stages) {
  const std::string& body = cachedDocument(stages);
  FreshDatabase database;
  startFirstStart();
  bool done = false;
  MasterSyncRoutes routes;
  routes.pushTitleThroughWhite = [&] { done = true; };
  setMasterSyncRoutes(routes);
  double longest = 0;
  auto frameStart = Clock::now();
  DataManager::getInstance()->setMasterDataInBackground(nullptr, ok(body));
  longest = secondsSince(frameStart);
  const auto giveUp = Clock::now() + std::chrono::seconds(60);
  while (!done && Clock::now() < giveUp) {
    std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
    frameStart = Clock::now();
    engine::main_thread::drain();
    longest = std::max(longest, secondsSince(frameStart));
  }
  setMasterSyncRoutes({});
  return done ? longest : 60;
}

void reportFirstStarts() {
  db_test::FileSyncCounter::shared();  // installed before any database opens
  const FirstStart shipped = firstStart(0, 5);
  const FirstStart ten = firstStart(10, 5), hundred = firstStart(100, 3), thousand = firstStart(1000, 3);
  reportFigure("first-start import, shipped document", shipped.seconds * 1000, "ms", Goal::AtMost, 50);
  reportFigure("first-start import, 10 stages", ten.seconds * 1000, "ms", Goal::AtMost, 50);
  reportFigure("first-start import, 100 stages", hundred.seconds * 1000, "ms", Goal::AtMost, 50);
  reportFigure("first-start import, 1000 stages", thousand.seconds * 1000, "ms", Goal::AtMost, 50);
  reportFigure("first-start import growth, (1000 stages / 100) / (100 stages / 10)",
               (thousand.seconds / 100) / (hundred.seconds / 10), "ratio", Goal::AtMost, 1.3);
  reportFigure("first-start import, 1000 stages: syncs of the file", thousand.syncs, "syncs", Goal::AtMost, 5);
  reportFigure("longest frame while a first start imports 1000 stages (worker)",
               longestFrameDuringBackgroundImport(1000) * 1000, "ms", Goal::AtMost, 100);
}

}  // namespace

int main(int argc, char** argv) {
  db_test::FileSyncCounter::shared();
  if (!bench::runBenchmarks(argc, argv)) return 1;
  if (installedRatios.count(0))
    reportFigure("setMasterData / (bare parse + raw inserts), shipped document, installed", installedRatios[0],
                 "ratio", Goal::AtMost, 1.3);
  if (installedRatios.count(1000))
    reportFigure("setMasterData / (bare parse + raw inserts), 1000 stages, installed", installedRatios[1000],
                 "ratio", Goal::AtMost, 1.3);
  reportFirstStarts();
  return 0;
}
