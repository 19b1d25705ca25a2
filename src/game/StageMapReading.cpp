/*
 * Turns a map's text into the stage's records: the loaded map is handed to the node that draws it,
 * and the block, enemy and machine readers then work on that node's own map.
 */
#include "game/StageMapReading.h"

#include "engine/tilemap/TileMapLoader.h"
#include "stage/Tiled2stage.h"

std::optional<StageMapContents> readStageMap(const std::string& mapData, const std::string& folder, std::string* error) {
  engine::TileMapLoadOptions options;
  options.confineTo = folder;
  engine::TileMapLoadResult loaded = engine::loadTileMapText(mapData, folder, options);
  if (!loaded) {
    if (error) *error = loaded.error.message;
    return std::nullopt;
  }
  StageMapContents contents;
  // The reader edits the drawn map, so the tiles it takes away vanish.
  contents.mapNode = engine::TileMapNode::create(std::move(*loaded.map), folder);
  // The loaded map was moved into the node, so from here on it must be reached through the node.
  engine::TileMap& map = contents.mapNode->map();
  std::vector<TexturedTileBody> textured;
  contents.blocks = Tiled2stage::makeBlockData(map, &textured);
  contents.enemies = Tiled2stage::makeEnemyData(map);
  contents.machines = Tiled2stage::makeMachineData(map);
  // The centre is the tile's position plus half its size: a 32 by 32 tile at (64, 32) gets the
  // centre (80, 48).
  for (const TexturedTileBody& tile : textured)
    contents.texturedTiles.push_back({tile.column, tile.row,
                                      tile.position + engine::Vec2(tile.size.width * 0.5f, tile.size.height * 0.5f),
                                      tile.size, tile.capsuleSize});
  return contents;
}
