/*
 * Scans the map cell by cell and turns marked tiles into block outlines, then adds one rectangle
 * for each object of the "wall" and "floor" layers. The block makers share one growing list, and
 * an outline can be spread over two tiles, so a later tile goes on with whichever block is last;
 * the order of calls is therefore part of the result. The marks are read into one StageTiles for a
 * whole scan, while the entry points for a single tile read them afresh on each call. Outlines
 * that never got three corners are dropped at the end.
 */
#include "stage/Tiled2stage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "stage/StageTile.h"

using stage_detail::Role;
using stage_detail::StageTile;
using stage_detail::StageTiles;

namespace {

// Removing tiles while reading would hide them from the slopes that walk
// back to the left over tiles already read, so the tiles to take out of
// the map are collected and removed once the traversal is over.
struct PendingRemoval {
  engine::MapLayer* layer;
  int x;
  int y;
};

// (x, y) is the bottom-left corner, and the vertices run clockwise from the top-left one. For x =
// 10, y = 20, width 4 and height 2 the centre is (12, 21), and the first local vertex (-2, 1)
// becomes (10, 22).
DataManager::block rectangle(DataManager::Object kind, float x, float y, float width, float height) {
  const float a = width / 2, b = height / 2;
  DataManager::block block;
  block.type = kind;
  block.center = {x + a, y + b};
  block.localVertices = {{-a, b}, {a, b}, {a, -b}, {-a, -b}};
  block.vertices.reserve(4);
  for (const DataManager::Point& local : block.localVertices) block.vertices.push_back(local + block.center);
  return block;
}

// Whether a layer's tile counts, asked for every cell of the map: straight
// from the cells where the layer's grid is the map's rectangle (as in every
// finite map), through the grid's bounds otherwise. The cells stay where
// they are while the blocks are made: tiles are only cleared, never added.
class CellReader {
 public:
  // A null layer leaves `direct_` false and `cells_` null, so counts() answers false for every
  // cell and the caller needs no test of its own.
  CellReader(const engine::TileMap& map, const engine::MapLayer* layer) : layer_(layer), width_(map.width) {
    if (!layer) return;
    const engine::TileGrid& grid = layer->tiles;
    // Only with origin (0, 0) and equal sizes does y × width + x find the same cell in the grid as
    // in the map.
    direct_ = grid.originX() == 0 && grid.originY() == 0 && grid.width() == map.width && grid.height() == map.height;
    if (direct_ && !grid.cells().empty()) cells_ = grid.cells().data();
  }
  bool counts(const StageTiles& tiles, int x, int y) const {
    // There is no bounds check on this path: x and y must lie inside the map. With a width of 20,
    // cell (3, 2) is at index 43.
    if (direct_) return cells_ && tiles.marks(cells_[static_cast<std::size_t>(y) * width_ + x].gid) != nullptr;
    return layer_ && tiles.marks(layer_->tiles.gidAt(x, y)) != nullptr;
  }

 private:
  const engine::MapLayer* layer_;
  const engine::TileCell* cells_ = nullptr;
  std::size_t width_;
  bool direct_ = false;
};

// The objects' own members, as their property maps would give them.
void makeBlocksOfObjects(Tiled2stage::BlockList& blocks, const engine::TileMap& map, const engine::MapLayer& layer,
                         DataManager::Object kind) {
  for (const engine::MapObject& object : layer.objects) {
    const engine::TileMap::Corner corner = map.objectCorner(layer, object);
    blocks.push_back(rectangle(kind, float(corner.x), float(corner.y), float(object.width), float(object.height)));
  }
}

}  // namespace

Tiled2stage::BlockList Tiled2stage::makeBlockData(Map& map, std::vector<TexturedTileBody>* texturedBodies) {
  BlockList blocks;
  const StageTiles tiles(map);
  MapLayer* blockLayer = map.findLayer("block", engine::LayerKind::Tiles);
  MapLayer* textureLayer = map.findLayer("textureBlock", engine::LayerKind::Tiles);
  MapLayer* complexLayer = map.findLayer("complexBlock", engine::LayerKind::Tiles);
  std::vector<PendingRemoval> removals;

  // A layer the map lacks gives a reader that never counts a tile, so the layer pointers are
  // dereferenced below only when they are set.
  const CellReader block(map, blockLayer), texture(map, textureLayer), complex(map, complexLayer);
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      if (block.counts(tiles, x, y)) {
        stage_detail::makeNormalBlock(tiles, blocks, *blockLayer, x, y);
        stage_detail::makeTriangleBlock(tiles, blocks, *blockLayer, x, y);
        // Every tile that counts is queued, whether or not a maker found a role on it.
        removals.push_back({blockLayer, x, y});
      }
      if (texture.counts(tiles, x, y)) {
        // The slope has to be read first, because makeTextureBlock may take this very tile out of
        // the layer.
        stage_detail::makeTriangleBlock(tiles, blocks, *textureLayer, x, y);
        stage_detail::makeTextureBlock(tiles, *textureLayer, x, y, texturedBodies);
      }
      if (complex.counts(tiles, x, y)) {
        stage_detail::makeComplexBlock(tiles, blocks, *complexLayer, x, y);
        removals.push_back({complexLayer, x, y});
      }
    }
  }
  for (const PendingRemoval& removal : removals) {
    removal.layer->tiles.hide(removal.x, removal.y);
    removal.layer->tiles.remove(removal.x, removal.y);
  }

  // Objects come after the scan, so a top-right corner tile can't mistake an object's rectangle
  // for the block it has to extend.
  if (const MapLayer* walls = map.findLayer("wall", engine::LayerKind::Objects))
    makeBlocksOfObjects(blocks, map, *walls, DataManager::kObjectWall);
  if (const MapLayer* floors = map.findLayer("floor", engine::LayerKind::Objects))
    makeBlocksOfObjects(blocks, map, *floors, DataManager::kObjectFloor);

  // An unfinished outline (a corner without its partner, a slope end with
  // no valid "line") would reach the physics world as a point or a segment.
  std::erase_if(blocks, [](const DataManager::block& block) { return block.vertices.size() < 3; });
  return blocks;
}

namespace stage_detail {

// A top-left tile adds a block with one vertex, and a later top-right tile supplies the other
// three. With left 0 and top 40, then right 30, then bottom 10 from the corner below, the outline
// is (0, 40), (30, 40), (30, 10), (0, 10) and its centre (15, 25). A rectangle one tile wide can
// do both in one call, with the top-left role in "edge" and the top-right one in "edge2".
void makeNormalBlock(const StageTiles& tiles, Tiled2stage::BlockList& blocks, const engine::MapLayer& layer, int x,
                     int y) {
  const StageTile tile(tiles, layer, x, y);
  // Only "edge" can start a block; the top-right role below is accepted from "edge2" as well.
  if (tile.marks().edge == Role::TopLeftCorner) {
    DataManager::block block;
    block.type = setBlockType(tile.marks().object);
    block.vertices.reserve(4);
    block.vertices.push_back({tile.left(), tile.top()});
    blocks.push_back(std::move(block));
  }
  if (!tile.marks().hasRole(Role::TopRightCorner) || blocks.empty()) return;
  DataManager::block& last = blocks.back();
  last.vertices.push_back({tile.right(), tile.top()});
  // The search starts at this tile's own row, so a rectangle may be one tile high when the tile
  // carries both right-hand corners.
  const int row = tiles.bottomRightCornerFrom(layer, x, y);
  // A block left with just its two top corners falls to makeBlockData's vertex count filter.
  if (row < 0) return;
  const StageTile below(tiles, layer, x, row);
  last.vertices.push_back({below.right(), below.bottom()});
  // The bottom-left corner is put together from the first vertex's x and the third one's y, which
  // relies on the block having held only its top-left corner when this call extended it.
  last.vertices.push_back({last.vertices.front().x, last.vertices[2].y});
  last = calcLocalVertices(std::move(last));
}

// "PhysicsBody" is tested first, so such a tile stays in the map even without an "edge". Of the
// others, those with an "edge" stay and the rest are removed.
void makeTextureBlock(const StageTiles& tiles, engine::MapLayer& layer, int x, int y,
                      std::vector<TexturedTileBody>* texturedBodies) {
  const StageTile tile(tiles, layer, x, y);
  if (tile.marks().physicsBody) {
    // Without a list the body is not recorded, but the tile is still kept.
    if (!texturedBodies) return;
    const engine::Tileset* tileset = tiles.map().tilesetOf(layer.tiles.gidAt(x, y));
    // The size comes from the tile's own tileset, which may differ from the map's grid; the grid
    // size is the fallback. A 32 by 32 tile gets a capsule size of 33 by 33.
    const engine::Size size = tileset ? engine::Size(float(tileset->tileWidth), float(tileset->tileHeight))
                                      : tiles.map().tileSize();
    texturedBodies->push_back({x, y, tile.position(), size, {size.width + 1, size.height + 1}});
    return;
  }
  if (tile.marks().edge != Role::None) return;
  // A tile with a role in "edge2" alone can end a slope: the searches look
  // at the layer again.
  if (tile.marks().edge2 != Role::None) tiles.forgetSearches(layer);
  layer.tiles.remove(x, y);
}

}  // namespace stage_detail

// Reads the properties of the map's tiles for this one call, so a loop over many cells is better
// served by makeBlockData, which reads them once.
void Tiled2stage::makeNormalBlockData(const Map& map, BlockList& blocks, const MapLayer& layer, int x, int y) {
  stage_detail::makeNormalBlock(StageTiles(map), blocks, layer, x, y);
}

// The block list is ignored: this step only records bodies or removes tiles.
void Tiled2stage::makeTextureBlockData(Map& map, BlockList&, MapLayer& layer, int x, int y,
                                       std::vector<TexturedTileBody>* texturedBodies) {
  stage_detail::makeTextureBlock(StageTiles(map), layer, x, y, texturedBodies);
}

void Tiled2stage::makeBlockByObjectLayer(BlockList& blocks, const std::vector<engine::PropertyMap>& objects,
                                         DataManager::Object kind) {
  // A missing property reads as 0. The x and y found are used as the bottom-left corner
  // unconverted, whereas makeBlocksOfObjects asks the map for that corner.
  const auto number = [](const engine::PropertyMap& properties, std::string_view name) {
    auto found = properties.find(name);
    return found == properties.end() ? 0.0f : found->second.asFloat();
  };
  for (const engine::PropertyMap& object : objects)
    blocks.push_back(rectangle(kind, number(object, "x"), number(object, "y"), number(object, "width"),
                               number(object, "height")));
}

DataManager::block calcLocalVertices(DataManager::block block) {
  // Returning here keeps the mean below from dividing by zero.
  if (block.vertices.empty()) return block;
  DataManager::Point sum;
  for (const DataManager::Point& vertex : block.vertices) sum += vertex;
  block.center = sum / static_cast<float>(block.vertices.size());
  // Clearing first lets the function run again on a finished block without doubling its local
  // vertices. The vertices (0, 3), (3, 0), (0, 0) give the centre (1, 1) and the locals (-1, 2),
  // (2, -1), (-1, -1).
  block.localVertices.clear();
  block.localVertices.reserve(block.vertices.size());
  for (const DataManager::Point& vertex : block.vertices) block.localVertices.push_back(vertex - block.center);
  return block;
}

// A tile without an "object" mark carries 0 and so ends in the default case.
DataManager::Object setBlockType(int value) {
  switch (value) {
    case 1: return DataManager::kObjectSliceableCrushableBlock;
    case 2: return DataManager::kObjectSliceableBlock;
    case 3: return DataManager::kObjectUnSliceableBlock;
    case 4: return DataManager::kObjectFloor;
    case 6: return DataManager::kObjectWall;
    default: return DataManager::Object{};
  }
}

engine::Vec2 rotateVec2(engine::Vec2 v, float angle) {
  // Both components are computed from the unturned v. A quarter turn takes (1, 0) to (0, 1), up to
  // rounding.
  return {v.x * std::cos(angle) - v.y * std::sin(angle), v.x * std::sin(angle) + v.y * std::cos(angle)};
}

void swapInt(int* a, int* b) { std::swap(*a, *b); }
