// setMasterData on a document of 200 stages, each with a real stage map,
// against the least that the same work needs: a bare picojson parse of the
// document and raw prepared inserts of the same rows, one transaction, into
// the same kind of encrypted database. The two run in turn within each
// iteration (so both see the same machine state) and the figure is the
// ratio of their summed times; the goal is at most 1.3. The database is an
// installed one, so the import writes no player rows.

#include <benchmark/benchmark.h>
#include <picojson.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DeploymentSettings.h"
#include "MasterDocuments.h"
#include "data/DataManager.h"
#include "db/AdTextDAO.h"
#include "db/GameSettingDAO.h"
#include "db/MasterDataDAO.h"
#include "db/PhysicsSettingDAO.h"
#include "db/ReviewStageDAO.h"
#include "db/StageDAO.h"
#include "db/UserReviewStateDAO.h"
#include "db/UserSettingDAO.h"
#include "db/UserStateDAO.h"
#include "engine/files/FileLocator.h"
#include "engine/net/WebFetcher.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStages = 200;

std::string folder() {
  static std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "cleavix-bench-import-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return path;
}

std::string document() {
  master_documents::MasterOptions options;
  options.stages = kStages;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/stages")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    options.maps.push_back(text.str());
  }
  return master_documents::masterDocument(options);
}

void installDatabase(DataManager& data) {
  engine::FileLocator::shared().setWritableDirectory(folder());
  data.initialize();
  DataManager::createTable();
  for (SQLiteDAO* table : std::initializer_list<SQLiteDAO*>{UserStateDAO::getInstance(), UserReviewStateDAO::getInstance(),
                                                            UserSettingDAO::getInstance(), GameSettingDAO::getInstance()})
    table->createTable();
  UserStateDAO::getInstance()->insertInitData(0);
  for (int id = 2; id <= kStages; ++id) UserStateDAO::getInstance()->insertInitDataForID(id);
  UserReviewStateDAO::getInstance()->insertInitData(3);
  UserSettingDAO::getInstance()->insertInitData();
  GameSettingDAO::getInstance()->insertInitData();
  data.dbExists = true;
}

// The baseline: parse, then for each known sheet empty the table and insert
// its rows, binding straight from the JSON values.
void rawImport(const std::string& body, DataManager& data) {
  picojson::value root;
  std::string error;
  picojson::parse(root, body.begin(), body.end(), &error);
  sqlite3* connection = nullptr;
  sqlite3_open((folder() + "/cleavix.db").c_str(), &connection);
  sqlite3_key(connection, settings::DATABASE_KEY, static_cast<int>(std::strlen(settings::DATABASE_KEY)));
  sqlite3_exec(connection, "BEGIN;", nullptr, nullptr, nullptr);
  for (const auto& [name, sheet] : root.get("v_0").get<picojson::object>()) {
    SQLiteDAO* table = data.tableMap.at(name);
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
        } else {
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

void BM_SetMasterDataAgainstRawImport(benchmark::State& state) {
  DataManager& data = *DataManager::getInstance();
  installDatabase(data);
  const engine::WebResponse response{true, 200, document(), ""};
  double ours = 0, raw = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    data.setMasterData(nullptr, response);
    auto middle = Clock::now();
    rawImport(response.body, data);
    auto end = Clock::now();
    ours += std::chrono::duration<double>(middle - start).count();
    raw += std::chrono::duration<double>(end - middle).count();
  }
  if (StageDAO::getInstance()->countAllData() != kStages) state.SkipWithError("the import did not arrive");
  state.counters["ratio"] = raw > 0 ? ours / raw : 0;
  state.counters["setMasterData_ms"] = benchmark::Counter(ours * 1000, benchmark::Counter::kAvgIterations);
  state.counters["raw_ms"] = benchmark::Counter(raw * 1000, benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(response.body.size()));
}

BENCHMARK(BM_SetMasterDataAgainstRawImport)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("ratio: setMasterData / (bare parse + raw prepared inserts); goal: at most 1.3\n");
  std::error_code ignored;
  std::filesystem::remove_all(folder(), ignored);
  return 0;
}
