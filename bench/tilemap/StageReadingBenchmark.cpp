// Reading a full-size stage (60 x 40 tiles, 100 blocks, 30 enemies, five
// gondolas) from its map text into records, against a bare XML parse of the
// same text. The figure is the ratio of the two, measured in the same run.
// The editor saves layer data as CSV by default, as the game's stages are;
// the same stage with zlib-compressed layers is measured too, for reference.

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

// Argument 0: CSV layers; 1: zlib-compressed layers.
const std::string& stageText(std::int64_t variant) {
  static const std::string csv = readAll(kFolder + "/stage-60x40.tmx");
  static const std::string zlib = readAll(kFolder + "/stage-60x40-zlib.tmx");
  return variant == 0 ? csv : zlib;
}

// The tileset is served from memory, as the XML baseline reads no file.
engine::TileMapLoadOptions inMemory() {
  static const std::string tileset = readAll(kFolder + "/stage-tiles.tsx");
  engine::TileMapLoadOptions options;
  options.readFile = [](const std::filesystem::path&) -> std::optional<std::string> { return tileset; };
  return options;
}

void BareXmlParse(benchmark::State& state) {
  const std::string& text = stageText(state.range(0));
  for (auto _ : state) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
  }
}

void StageThroughTiled2stage(benchmark::State& state) {
  const std::string& text = stageText(state.range(0));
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
  const std::string& text = stageText(state.range(0));
  const engine::TileMapLoadOptions options = inMemory();
  for (auto _ : state) benchmark::DoNotOptimize(engine::loadTileMapText(text, kFolder, options));
}

BENCHMARK(BareXmlParse)->Arg(0)->Arg(1);
BENCHMARK(MapReaderOnly)->Arg(0)->Arg(1);
BENCHMARK(StageThroughTiled2stage)->Arg(0)->Arg(1);

// Keeps each benchmark's time per iteration to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

void printRatio(const RatioReporter& reporter, const char* variant, const char* what, const char* goal) {
  const auto time = [&](const std::string& name) {
    auto found = reporter.times.find(name + "/" + variant);
    return found == reporter.times.end() ? 0.0 : found->second;
  };
  const double baseline = time("BareXmlParse"), stage = time("StageThroughTiled2stage");
  if (baseline > 0 && stage > 0)
    std::printf("stage through Tiled2stage / bare XML parse, %s: %.2f%s\n", what, stage / baseline, goal);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatio(reporter, "0", "CSV layers", " (goal: at most 1.5)");
  printRatio(reporter, "1", "zlib layers", "");
  benchmark::Shutdown();
  return 0;
}
