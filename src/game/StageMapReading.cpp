#include "game/StageMapReading.h"

// The tile map's layer record and the node tree's layer class share the
// name engine::Layer. This file destroys tile maps, which makes the
// compiler emit the record's destructor under that name, and the linker may
// then give it to the layer class, whose objects it corrupts. Seen here
// under another name, the record keeps its layout and its destructor stays
// its own.
#define Layer StageMapLayerRecord
#include "engine/tilemap/TileMapLoader.h"
#include "stage/Tiled2stage.h"
#undef Layer

std::optional<StageMapContents> readStageMap(const std::string& mapData, const std::string& folder, std::string* error) {
  engine::TileMapLoadOptions options;
  options.confineTo = folder;
  engine::TileMapLoadResult loaded = engine::loadTileMapText(mapData, folder, options);
  if (!loaded) {
    if (error) *error = loaded.error.message;
    return std::nullopt;
  }
  engine::TileMap& map = *loaded.map;
  StageMapContents contents;
  std::vector<TexturedTileBody> textured;
  contents.blocks = Tiled2stage::makeBlockData(map, &textured);
  contents.enemies = Tiled2stage::makeEnemyData(map);
  contents.machines = Tiled2stage::makeMachineData(map);
  for (const TexturedTileBody& tile : textured)
    contents.texturedTiles.push_back(
        {tile.position + engine::Vec2(tile.size.width * 0.5f, tile.size.height * 0.5f), tile.size, tile.capsuleSize});
  return contents;
}
