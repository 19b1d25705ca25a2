// cleavix-map: the map tools for level designers.
//   cleavix-map dump FILE    the map in the editor's JSON map format
//   cleavix-map check FILE   designer mistakes of a stage map, with places
// Exit status: 0 fine, 1 the map has errors (or can't be read), 2 usage.

#include <cstdio>
#include <string_view>

#include "MapCheck.h"
#include "MapJson.h"
#include "engine/tilemap/TileMapLoader.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: cleavix-map dump FILE\n       cleavix-map check FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usage();
  const std::string_view command = argv[1];
  if (command != "dump" && command != "check") return usage();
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
  for (const MapFinding& finding : checkStageMap(*loaded.map)) {
    std::printf("%s: %s\n", argv[2], describeFinding(finding).c_str());
    if (finding.severity == MapFinding::Severity::Error) ++errors;
  }
  if (errors > 0) std::printf("%s: %d error(s)\n", argv[2], errors);
  return errors > 0 ? 1 : 0;
}
