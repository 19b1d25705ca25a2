// Reading a full-size stage (60 x 40 tiles, 100 blocks, 30 enemies, five
// gondolas) from its map text into records, against two baselines measured
// in the same run: a bare XML parse of the same text (the goal, at most 1.5,
// is against this one), and that parse followed by the least decoding of
// its layers' tile ids (a plain loop over the CSV; base64 and one zlib call
// for compressed layers). The editor saves layer data as CSV by default, as
// the game's stages are; the same stage with zlib-compressed layers is
// measured too. The tileset comes from memory and, as in the game, is
// parsed once and then kept.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <fstream>
#include <map>
#include <sstream>

#include "BenchFigure.h"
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

std::vector<std::uint8_t> base64Bytes(std::string_view text) {
  static const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    const std::size_t value = alphabet.find(c);
    if (value == std::string_view::npos) continue;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    if ((bits += 6) >= 8) bytes.push_back(static_cast<std::uint8_t>(buffer >> (bits -= 8)));
  }
  return bytes;
}

// The parse, then every tile layer's ids into one reused buffer.
void XmlParseAndLayerDecoding(benchmark::State& state) {
  const std::string& text = stageText(state.range(0));
  std::vector<std::uint32_t> ids;
  for (auto _ : state) {
    pugi::xml_document document;
    document.load_buffer(text.data(), text.size());
    const pugi::xml_node map = document.child("map");
    for (const pugi::xml_node layer : map.children("layer")) {
      const pugi::xml_node data = layer.child("data");
      const std::size_t count = layer.attribute("width").as_uint() * layer.attribute("height").as_uint();
      ids.resize(count);
      if (std::string_view(data.attribute("encoding").value()) == "csv") {
        const char* cursor = data.text().get();
        for (std::size_t i = 0; i < count && *cursor; ++i) {
          char* end = nullptr;
          ids[i] = static_cast<std::uint32_t>(std::strtoul(cursor, &end, 10));
          cursor = *end ? end + 1 : end;
        }
      } else {
        const std::vector<std::uint8_t> packed = base64Bytes(data.text().get());
        uLongf size = static_cast<uLongf>(count * 4);
        uncompress(reinterpret_cast<Bytef*>(ids.data()), &size, packed.data(), static_cast<uLong>(packed.size()));
      }
      benchmark::DoNotOptimize(ids.data());
    }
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

// Each side is timed five times and its fastest time counts: on a shared
// machine the others' load only ever adds time, and a ratio of two single
// runs swings with it.
constexpr int kRepetitions = 5;
BENCHMARK(BareXmlParse)->Arg(0)->Arg(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(false);
BENCHMARK(XmlParseAndLayerDecoding)->Arg(0)->Arg(1)->Repetitions(kRepetitions);
BENCHMARK(MapReaderOnly)->Arg(0)->Arg(1)->Repetitions(kRepetitions);
BENCHMARK(StageThroughTiled2stage)->Arg(0)->Arg(1)->Repetitions(kRepetitions);

// Keeps each benchmark's fastest time per iteration to print the ratios at
// the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      auto [entry, added] = times.emplace(run.run_name.function_name + "/" + run.run_name.args, run.GetAdjustedRealTime());
      if (!added) entry->second = std::min(entry->second, run.GetAdjustedRealTime());
    }
  }
  std::map<std::string, double> times;
};

void reportRatios(const RatioReporter& reporter, const char* variant, const char* layers) {
  const auto time = [&](const std::string& name) {
    auto found = reporter.times.find(name + "/" + variant);
    return found == reporter.times.end() ? 0.0 : found->second;
  };
  const double bare = time("BareXmlParse"), decoded = time("XmlParseAndLayerDecoding");
  const double stage = time("StageThroughTiled2stage");
  if (bare <= 0 || decoded <= 0 || stage <= 0) return;
  bench::reportFigure(("map text to stage records / bare XML parse, " + std::string(layers)).c_str(), stage / bare,
                      "ratio", bench::Goal::AtMost, 1.5);
  bench::reportFigure(("map text to stage records / XML parse and layer decoding, " + std::string(layers)).c_str(),
                      stage / decoded, "ratio", bench::Goal::AtMost, 1.5);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reportRatios(reporter, "0", "CSV layers");
  reportRatios(reporter, "1", "zlib layers");
  return 0;
}
