#include "stage/Tiled2stage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "stage/StageTile.h"

using stage_detail::StageTile;

namespace {

// Removing tiles while reading would hide them from the slopes that walk
// back to the left over tiles already read, so the tiles to take out of
// the map are collected and removed once the traversal is over.
struct PendingRemoval {
  engine::Layer* layer;
  int x;
  int y;
};

}  // namespace

Tiled2stage::BlockList Tiled2stage::makeBlockData(Map& map, std::vector<TexturedTileBody>* texturedBodies) {
  BlockList blocks;
  Layer* blockLayer = map.findLayer("block", engine::LayerKind::Tiles);
  Layer* textureLayer = map.findLayer("textureBlock", engine::LayerKind::Tiles);
  Layer* complexLayer = map.findLayer("complexBlock", engine::LayerKind::Tiles);
  std::vector<PendingRemoval> removals;

  // Most cells are empty; their id says so without a property lookup.
  const auto counts = [&](const Layer* layer, int x, int y) {
    return layer && layer->tiles.gidAt(x, y) != 0 && map.tileProperties(layer->tiles.gidAt(x, y));
  };
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      if (counts(blockLayer, x, y)) {
        makeNormalBlockData(map, blocks, *blockLayer, x, y);
        makeTriangleBlockData(map, blocks, *blockLayer, x, y);
        removals.push_back({blockLayer, x, y});
      }
      if (counts(textureLayer, x, y)) {
        makeTriangleBlockData(map, blocks, *textureLayer, x, y);
        makeTextureBlockData(map, blocks, *textureLayer, x, y, texturedBodies);
      }
      if (counts(complexLayer, x, y)) {
        makeComplexBlockData(map, blocks, *complexLayer, x, y);
        removals.push_back({complexLayer, x, y});
      }
    }
  }
  for (const PendingRemoval& removal : removals) {
    removal.layer->tiles.hide(removal.x, removal.y);
    removal.layer->tiles.remove(removal.x, removal.y);
  }

  if (const Layer* walls = map.findLayer("wall", engine::LayerKind::Objects))
    makeBlockByObjectLayer(blocks, map.objectProperties(*walls), DataManager::kObjectWall);
  if (const Layer* floors = map.findLayer("floor", engine::LayerKind::Objects))
    makeBlockByObjectLayer(blocks, map.objectProperties(*floors), DataManager::kObjectFloor);

  // An unfinished outline (a corner without its partner, a slope end with
  // no valid "line") would reach the physics world as a point or a segment.
  std::erase_if(blocks, [](const DataManager::block& block) { return block.vertices.size() < 3; });
  return blocks;
}

void Tiled2stage::makeNormalBlockData(const Map& map, BlockList& blocks, const Layer& layer, int x, int y) {
  const StageTile tile(map, layer, x, y);
  if (tile.text("edge") == "TOP_LEFT_CORNER") {
    DataManager::block block;
    block.type = setBlockType(tile.integer("object"));
    block.vertices.push_back({tile.left(), tile.top()});
    blocks.push_back(std::move(block));
  }
  if (!tile.hasRole("TOP_RIGHT_CORNER") || blocks.empty()) return;
  DataManager::block& last = blocks.back();
  last.vertices.push_back({tile.right(), tile.top()});
  for (int row = y; row < map.height; ++row) {
    const StageTile below(map, layer, x, row);
    if (!below.counts() || !below.hasRole("BOTTOM_RIGHT_CORNER")) continue;
    last.vertices.push_back({below.right(), below.bottom()});
    last.vertices.push_back({last.vertices.front().x, last.vertices[2].y});
    last = calcLocalVertices(std::move(last));
    return;
  }
}

void Tiled2stage::makeTextureBlockData(Map& map, BlockList&, Layer& layer, int x, int y,
                                       std::vector<TexturedTileBody>* texturedBodies) {
  const StageTile tile(map, layer, x, y);
  if (tile.flag("PhysicsBody")) {
    if (!texturedBodies) return;
    const engine::Tileset* tileset = map.tilesetOf(layer.tiles.gidAt(x, y));
    const engine::Size size = tileset ? engine::Size(float(tileset->tileWidth), float(tileset->tileHeight))
                                      : map.tileSize();
    texturedBodies->push_back({x, y, tile.position(), size, {size.width + 1, size.height + 1}});
    return;
  }
  if (tile.text("edge").empty()) layer.tiles.remove(x, y);
}

void Tiled2stage::makeBlockByObjectLayer(BlockList& blocks, const std::vector<engine::PropertyMap>& objects,
                                         DataManager::Object kind) {
  const auto number = [](const engine::PropertyMap& properties, std::string_view name) {
    auto found = properties.find(name);
    return found == properties.end() ? 0.0f : found->second.asFloat();
  };
  for (const engine::PropertyMap& object : objects) {
    const float x = number(object, "x"), y = number(object, "y");
    const float a = number(object, "width") / 2, b = number(object, "height") / 2;
    DataManager::block block;
    block.type = kind;
    block.center = {x + a, y + b};
    block.localVertices = {{-a, b}, {a, b}, {a, -b}, {-a, -b}};
    for (const DataManager::Point& local : block.localVertices) block.vertices.push_back(local + block.center);
    blocks.push_back(std::move(block));
  }
}

DataManager::block calcLocalVertices(DataManager::block block) {
  if (block.vertices.empty()) return block;
  DataManager::Point sum;
  for (const DataManager::Point& vertex : block.vertices) sum += vertex;
  block.center = sum / static_cast<float>(block.vertices.size());
  block.localVertices.clear();
  for (const DataManager::Point& vertex : block.vertices) block.localVertices.push_back(vertex - block.center);
  return block;
}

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
  return {v.x * std::cos(angle) - v.y * std::sin(angle), v.x * std::sin(angle) + v.y * std::cos(angle)};
}

void swapInt(int* a, int* b) { std::swap(*a, *b); }
