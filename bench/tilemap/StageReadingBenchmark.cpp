// Reading a full-size stage (60 x 40 tiles, 100 blocks, 30 enemies, five
// gondolas) from its map text into records, against a bare XML parse of the
// same text. The figure is the ratio of the two, measured in the same run.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/tilemap/TileMapLoader.h"
#include "stage/Tiled2stage.h"

namespace {

const std::string kFolder = std::string(CLEAVIX_SOURCE_DIR) + "/tests/stage/fixtures";

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

const std::string& stageText() {
  static const std::string text = readAll(kFolder + "/stage-60x40.tmx");
  return text;
}

// The tileset is served from memory, as the XML baseline reads no file.
engine::TileMapLoadOptions inMemory() {
  static const std::string tileset = readAll(kFolder + "/stage-tiles.tsx");
  engine::TileMapLoadOptions options;
  options.readFile = [](const std::filesystem::path&) -> std::optional<std::string> { return tileset; };
  return options;
}

void BareXmlParse(benchmark::State& state) {
  const std::string& text = stageText();
  for (auto _ : state) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
  }
}

void StageThroughTiled2stage(benchmark::State& state) {
  const std::string& text = stageText();
  const engine::TileMapLoadOptions options = inMemory();
  std::size_t blocks = 0;
  for (auto _ : state) {
    engine::TileMapLoadResult loaded = engine::loadTileMapText(text, kFolder, options);
    if (!loaded) {
      state.SkipWithError(loaded.error.message.c_str());
      return;
    }
    const auto made = Tiled2stage::makeBlockData(*loaded.map);
    blocks = made.size();
    benchmark::DoNotOptimize(Tiled2stage::makeEnemyData(*loaded.map));
    benchmark::DoNotOptimize(Tiled2stage::makeMachineData(*loaded.map));
  }
  state.counters["blocks"] = static_cast<double>(blocks);
}

// The reader's part alone, to tell where the time goes.
void MapReaderOnly(benchmark::State& state) {
  const std::string& text = stageText();
  const engine::TileMapLoadOptions options = inMemory();
  for (auto _ : state) benchmark::DoNotOptimize(engine::loadTileMapText(text, kFolder, options));
}

BENCHMARK(BareXmlParse);
BENCHMARK(MapReaderOnly);
BENCHMARK(StageThroughTiled2stage);

// Keeps each benchmark's time per iteration to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double baseline = reporter.times["BareXmlParse"];
  const double stage = reporter.times["StageThroughTiled2stage"];
  if (baseline > 0 && stage > 0)
    std::printf("stage through Tiled2stage / bare XML parse: %.2f (goal: at most 1.5)\n", stage / baseline);
  benchmark::Shutdown();
  return 0;
}
