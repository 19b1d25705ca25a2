// cleavix-map: the map tools for level designers.
//   cleavix-map dump FILE    the map in the editor's JSON map format
//   cleavix-map check FILE [--static] [--masterdata DIR] [--resources DIR]
//                            designer mistakes of a stage map, with places;
//                            unless --static, also the stage played (what
//                            moves before the first touch, enemies that
//                            nothing can reach)
// Exit status: 0 fine, 1 the map has errors (or can't be read), 2 usage.

#include <cstdio>
#include <string_view>

#include "MapCheck.h"
#include "MapJson.h"
#include "PlayedMapCheck.h"
#include "ScratchDataFolder.h"
#include "engine/tilemap/TileMapLoader.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: cleavix-map dump FILE\n"
               "       cleavix-map check FILE [--static] [--masterdata DIR] [--resources DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string_view command = argv[1];
  if (command != "dump" && command != "check") return usage();
  bool played = command == "check";
  PlayedCheckSettings settings{CLEAVIX_DEFAULT_RESOURCE_DIR, CLEAVIX_SOURCE_DIR "/masterdata/sheets/physicssetting.tsv"};
  for (int i = 3; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (command == "check" && flag == "--static") played = false;
    else if (command == "check" && flag == "--masterdata" && i + 1 < argc)
      settings.physicsSheet = std::string(argv[++i]) + "/sheets/physicssetting.tsv";
    else if (command == "check" && flag == "--resources" && i + 1 < argc) settings.resourceDirectory = argv[++i];
    else return usage();
  }
  const engine::TileMapLoadResult loaded = engine::loadTileMapFile(argv[2]);
  if (!loaded) {
    std::fprintf(stderr, "%s: %s\n", argv[2], loaded.error.message.c_str());
    return 1;
  }
  if (command == "dump") {
    const std::string json = tileMapToJson(*loaded.map);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
  }
  int errors = 0;
  std::vector<MapFinding> findings = checkStageMap(*loaded.map);
  if (played) {
    const solve::ScratchDataFolder scratch;
    std::vector<MapFinding> inPlay = checkStageInPlay(argv[2], settings);
    findings.insert(findings.end(), inPlay.begin(), inPlay.end());
  }
  for (const MapFinding& finding : findings) {
    std::printf("%s: %s\n", argv[2], describeFinding(finding).c_str());
    if (finding.severity == MapFinding::Severity::Error) ++errors;
  }
  if (errors > 0) std::printf("%s: %d error(s)\n", argv[2], errors);
  return errors > 0 ? 1 : 0;
}
