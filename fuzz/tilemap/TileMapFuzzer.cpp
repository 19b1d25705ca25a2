// Feeds arbitrary text to the map reader as a stage's map data, and what it
// accepts to everything that reads loaded maps: the stage reader, the
// designer's check and the JSON dump. External files are served from memory
// so that runs are deterministic and touch no disk.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "MapCheck.h"
#include "MapJson.h"
#include "engine/tilemap/TileMapLoader.h"
#include "stage/Tiled2stage.h"

namespace {

constexpr std::string_view kTileset = R"(<tileset name="t" tilewidth="40" tileheight="40" tilecount="4" columns="2">
  <tile id="0"><properties><property name="edge" value="TOP_LEFT_CORNER"/><property name="object" type="int" value="1"/></properties></tile>
  <tile id="1"><properties><property name="edge" value="TOP_RIGHT_CORNER"/><property name="edge2" value="BOTTOM_RIGHT_CORNER"/></properties></tile>
  <tile id="2"><properties><property name="edge" value="TOP_RIGHT_45"/><property name="edge2" value="BOTTOM_LEFT_45"/><property name="line" value="UNDER"/></properties></tile>
</tileset>)";

constexpr std::string_view kTemplate = R"(<template><tileset firstgid="1" source="t.tsx"/>
  <object name="enemy" gid="1" width="40" height="40"/></template>)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::TileMapLoadOptions options;
  options.maxTilesPerLayer = std::size_t{1} << 16;
  options.readFile = [](const std::filesystem::path& path) -> std::optional<std::string> {
    if (path.extension() == ".tsx") return std::string(kTileset);
    if (path.extension() == ".tx") return std::string(kTemplate);
    return std::nullopt;
  };
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::TileMapLoadResult loaded = engine::loadTileMapText(text, "stages", options);
  if (!loaded) return 0;
  engine::TileMap& map = *loaded.map;
  (void)tileMapToJson(map);
  (void)checkStageMap(map);
  std::vector<TexturedTileBody> bodies;
  (void)Tiled2stage::makeBlockData(map, &bodies);
  (void)Tiled2stage::makeEnemyData(map);
  (void)Tiled2stage::makeMachineData(map);
  return 0;
}
