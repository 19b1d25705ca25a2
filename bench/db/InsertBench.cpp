// The master-data import's bulk insert (insertParseData) against
// the least that SQLite needs for the same work: 200 stage rows that each
// hold a 30 KB tile map, inserted into the same kind of encrypted database
// with one prepared statement in one transaction, opening and keying the
// connection in both. Each iteration starts from an empty table (dropped
// and created outside the timing). Prints the ratio of the medians; the
// goal is at most 1.2.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DeploymentSettings.h"
#include "db/StageDAO.h"
#include "engine/files/FileLocator.h"

namespace {

constexpr int kRows = 200;
constexpr size_t kMapBytes = 30 * 1024;

std::string benchFolder() {
  static std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "cleavix-bench-db-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}

std::vector<SQLiteDAO::Row> stageRows() {
  std::vector<SQLiteDAO::Row> rows;
  for (int id = 1; id <= kRows; ++id) {
    std::string map = "<map version=\"1.0\" orientation=\"orthogonal\">";
    while (map.size() < kMapBytes - 7) map += "<tile gid=\"" + std::to_string((id * 31 + map.size()) % 97) + "\"/>";
    map.resize(kMapBytes - 6, ' ');
    map += "</map>";
    rows.push_back({std::to_string(id), "normal", "5", "60", "30", map});
  }
  return rows;
}

StageDAO& stageTable() {
  static StageDAO* table = [] {
    engine::FileLocator::shared().setWritableDirectory(benchFolder());
    StageDAO* stage = StageDAO::getInstance();
    stage->initParam();
    stage->rows = stageRows();
    return stage;
  }();
  return *table;
}

void emptyTable(benchmark::State& state) {
  state.PauseTiming();
  if (stageTable().createTable() != 0) state.SkipWithError("createTable failed");
  state.ResumeTiming();
}

void BM_InsertParseData(benchmark::State& state) {
  StageDAO& stage = stageTable();
  for (auto _ : state) {
    emptyTable(state);
    if (stage.insertParseData() != 0) state.SkipWithError("insertParseData failed");
  }
  state.SetBytesProcessed(state.iterations() * kRows * static_cast<int64_t>(kMapBytes));
}

void BM_RawPreparedInsert(benchmark::State& state) {
  StageDAO& stage = stageTable();
  const char* key = settings::DATABASE_KEY;
  for (auto _ : state) {
    emptyTable(state);
    sqlite3* db = nullptr;
    sqlite3_open(stage.dbPath.c_str(), &db);
    sqlite3_key(db, key, static_cast<int>(std::strlen(key)));
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO stage (id,level,cutLimit,crushRate2str,crushRate1str,mapData) VALUES (?,?,?,?,?,?);",
                       -1, &insert, nullptr);
    bool ok = insert != nullptr;
    for (const SQLiteDAO::Row& row : stage.rows) {
      sqlite3_bind_int(insert, 1, std::atoi(row[0].c_str()));
      sqlite3_bind_text(insert, 2, row[1].data(), static_cast<int>(row[1].size()), SQLITE_STATIC);
      sqlite3_bind_int(insert, 3, std::atoi(row[2].c_str()));
      sqlite3_bind_int(insert, 4, std::atoi(row[3].c_str()));
      sqlite3_bind_int(insert, 5, std::atoi(row[4].c_str()));
      sqlite3_bind_text(insert, 6, row[5].data(), static_cast<int>(row[5].size()), SQLITE_STATIC);
      ok = ok && sqlite3_step(insert) == SQLITE_DONE;
      sqlite3_reset(insert);
      sqlite3_clear_bindings(insert);
    }
    ok = ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_finalize(insert);
    sqlite3_close(db);
    if (!ok) state.SkipWithError("raw insert failed");
  }
  state.SetBytesProcessed(state.iterations() * kRows * static_cast<int64_t>(kMapBytes));
}

BENCHMARK(BM_RawPreparedInsert)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_InsertParseData)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// Keeps the medians while the console reporter prints as usual.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(benchFolder(), ignored);

  auto ours = reporter.medians.find("BM_InsertParseData");
  auto raw = reporter.medians.find("BM_RawPreparedInsert");
  if (ours == reporter.medians.end() || raw == reporter.medians.end() || raw->second <= 0) return 0;
  double ratio = ours->second / raw->second;
  std::printf("insertParseData / raw prepared insert (medians): %.3f (goal: at most 1.2)\n", ratio);
  return 0;
}
