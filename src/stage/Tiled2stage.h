#pragma once
// Turns a stage's loaded tile map into the records the gameplay builds its
// bodies from: blocks (outlines marked by corner and slope tiles, or wall
// and floor objects), enemies and gondolas. No state; every operation is
// static.
//
// Map coordinates are points from the map's bottom-left corner, y upwards;
// every outline is clockwise in them.

#include <vector>

#include "data/DataManager.h"
#include "engine/tilemap/TileMap.h"

// A textured tile whose "PhysicsBody" property asks for a fixed body of its
// own. The gameplay gives the tile's picture, centred on `position`, a box
// body of `size`, and lays an invisible box of `capsuleSize` over it.
struct TexturedTileBody {
  int column = 0;
  int row = 0;
  engine::Vec2 position;  // the tile's position: its bottom-left corner
  engine::Size size;
  engine::Size capsuleSize;  // one point wider and higher
};

class Tiled2stage {
 public:
  using Map = engine::TileMap;
  using MapLayer = engine::MapLayer;
  using BlockList = std::vector<DataManager::block>;

  // All blocks of the map in creation order: tile blocks row by row from the
  // top, then "wall" objects, then "floor" objects. Outlines with fewer than
  // three corners (a shape the designer left unfinished) are left out. The
  // tiles of "block" and "complexBlock" are hidden and removed from the map
  // once every tile has been read. Textured tiles that want a body of their
  // own are added to `texturedBodies` when it is given.
  static BlockList makeBlockData(Map& map, std::vector<TexturedTileBody>* texturedBodies = nullptr);

  // Rectangles: "TOP_LEFT_CORNER" starts a block, "TOP_RIGHT_CORNER" adds to
  // the last block and closes it at the "BOTTOM_RIGHT_CORNER" below.
  static void makeNormalBlockData(const Map& map, BlockList& blocks, const MapLayer& layer, int x, int y);
  // Right triangles with a 45, 30 or 60 degree slope, from a start tile to
  // the end tile on its path.
  static void makeTriangleBlockData(const Map& map, BlockList& blocks, const MapLayer& layer, int x, int y);
  // Octagons (circular stones) and diamonds of the "complexBlock" layer.
  static void makeComplexBlockData(const Map& map, BlockList& blocks, const MapLayer& layer, int x, int y);
  // Textured tiles: a "PhysicsBody" tile becomes a fixed body by itself; a
  // tile without "edge" is removed from the map; slope tiles stay.
  static void makeTextureBlockData(Map& map, BlockList& blocks, MapLayer& layer, int x, int y,
                                   std::vector<TexturedTileBody>* texturedBodies = nullptr);
  // One rectangle of `kind` per object, from the objects' property maps
  // (TileMap::objectProperties).
  static void makeBlockByObjectLayer(BlockList& blocks, const std::vector<engine::PropertyMap>& objects,
                                     DataManager::Object kind);

  // Objects named "enemy" of the layer "enemy", in layer order.
  static std::vector<DataManager::enemy> makeEnemyData(const Map& map);
  // One machine per "G_START" object of the layer "machine"; the n-th
  // "G_RETURN" object gives the n-th machine its turning point.
  static std::vector<DataManager::machine> makeMachineData(const Map& map);
};

// `center` = the mean of `vertices`; `localVertices` = vertices − center.
DataManager::block calcLocalVertices(DataManager::block block);
// The "object" tile property → block kind; 5 and values outside 1 to 6 have
// none (0).
DataManager::Object setBlockType(int value);
// v turned by `angle` radians, anticlockwise.
engine::Vec2 rotateVec2(engine::Vec2 v, float angle);
void swapInt(int* a, int* b);
