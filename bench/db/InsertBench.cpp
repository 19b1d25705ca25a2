// The master-data import's bulk insert (insertParseData) against
// the least that SQLite needs for the same work: 200 stage rows that each
// hold a 30 KB tile map, inserted into the same kind of encrypted database
// with one prepared statement in one transaction, opening and keying the
// connection in both. Both sides run in every iteration, in turns that
// alternate which goes first, each from an empty table (dropped and created
// outside the timing), so that the disk's syncs and write-backs fall on both
// alike. The figure is the ratio of the summed times; the goal is at most
// 1.2.

#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchFigure.h"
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

bool emptyTable() { return stageTable().createTable() == 0; }

bool rawPreparedInsert(StageDAO& stage) {
  const char* key = settings::DATABASE_KEY;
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
  return ok;
}

double totalOurs = 0, totalRaw = 0;

void InsertParseDataAgainstRawInsert(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  StageDAO& stage = stageTable();
  bool oursFirst = true;
  for (auto _ : state) {
    double iteration = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool ours = (turn == 0) == oursFirst;
      state.PauseTiming();
      if (!emptyTable()) state.SkipWithError("createTable failed");
      state.ResumeTiming();
      const auto start = Clock::now();
      const bool ok = ours ? stage.insertParseData() == 0 : rawPreparedInsert(stage);
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      if (!ok) state.SkipWithError(ours ? "insertParseData failed" : "raw insert failed");
      (ours ? totalOurs : totalRaw) += seconds;
      iteration += seconds;
    }
    oursFirst = !oursFirst;
    state.SetIterationTime(iteration);
  }
  state.counters["ratio"] = totalRaw > 0 ? totalOurs / totalRaw : 0;
  state.SetBytesProcessed(state.iterations() * 2 * kRows * static_cast<int64_t>(kMapBytes));
}
BENCHMARK(InsertParseDataAgainstRawInsert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (!bench::runBenchmarks(argc, argv)) return 1;
  std::error_code ignored;
  std::filesystem::remove_all(benchFolder(), ignored);
  if (totalRaw > 0)
    bench::reportFigure("insertParseData / raw prepared insert, 200 stage rows", totalOurs / totalRaw, "ratio",
                        bench::Goal::AtMost, 1.2);
  return 0;
}
