#include "engine/tilemap/TileMapNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/tilemap/TileMap.h"

namespace engine {

// The sprites of each tile layer, and what they show.
struct TileMapNode::Drawing {
  struct DrawnLayer {
    MapLayer* layer = nullptr;
    Node* node = nullptr;
    std::vector<Sprite*> sprites;  // per cell of the layer's grid
    std::vector<TileCell> shown;
    std::uint64_t seenChanges = ~std::uint64_t{0};
    std::unordered_map<std::string, SpriteBatch*> batches;  // by image path; null: can't be loaded
  };

  Drawing(TileMap& map, std::filesystem::path folder) : map(map), folder(std::move(folder)) {}
  void addLayers(std::vector<MapLayer>& layers, Node& parent);
  void follow(DrawnLayer& drawn);
  Ref<Sprite> makeTileSprite(DrawnLayer& drawn, const TileCell& cell);
  DrawnLayer* find(std::string_view name);

  TileMap& map;
  std::filesystem::path folder;
  std::vector<DrawnLayer> layers;
};

namespace {

int opacityOf(float opacity) { return static_cast<int>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255)); }

// The editor flips a tile diagonally first (swapping its axes), then
// horizontally, then vertically. As a turn of the sprite and a mirror of its
// image: a diagonal flip alone is a quarter turn anticlockwise of the
// mirrored image; each further flip turns it by a half.
struct Orientation {
  float rotation = 0;  // degrees clockwise
  bool mirrorX = false;
  bool mirrorY = false;
};

Orientation orientationOf(std::uint8_t flips) {
  const bool horizontal = flips & tile_flip::kHorizontal, vertical = flips & tile_flip::kVertical;
  if (!(flips & tile_flip::kDiagonal)) return {0, horizontal, vertical};
  if (horizontal && vertical) return {90, true, false};
  if (horizontal) return {90, false, false};
  if (vertical) return {-90, false, false};
  return {-90, true, false};
}

}  // namespace

Ref<TileMapNode> TileMapNode::create(TileMap map, std::filesystem::path folder) {
  return engine::create<TileMapNode>(std::move(map), std::move(folder));
}

TileMapNode::TileMapNode(TileMap map, std::filesystem::path folder)
    : map_(std::make_unique<TileMap>(std::move(map))),
      drawing_(std::make_unique<Drawing>(*map_, std::move(folder))) {
  setContentSize(map_->sizeInPoints());
  drawing_->addLayers(map_->layers, *this);
}

TileMapNode::~TileMapNode() = default;

void TileMapNode::Drawing::addLayers(std::vector<MapLayer>& layers, Node& parent) {
  for (MapLayer& layer : layers) {
    if (layer.kind != LayerKind::Tiles && layer.kind != LayerKind::Group) continue;
    Ref<Node> node = engine::create<Node>();
    node->setName(layer.name);
    node->setVisible(layer.visible);
    node->setOpacity(opacityOf(layer.opacity));
    // Offsets are editor pixels with y downwards.
    node->setPosition(layer.offset.x, -layer.offset.y);
    Node* raw = node.get();
    parent.addChild(std::move(node));
    if (layer.kind == LayerKind::Group) {
      addLayers(layer.layers, *raw);
      continue;
    }
    DrawnLayer& drawn = this->layers.emplace_back();
    drawn.layer = &layer;
    drawn.node = raw;
  }
}

Node* TileMapNode::layerNode(std::string_view name) {
  Drawing::DrawnLayer* drawn = drawing_->find(name);
  return drawn ? drawn->node : nullptr;
}

Sprite* TileMapNode::tileSprite(std::string_view layerName, int x, int y) {
  Drawing::DrawnLayer* drawn = drawing_->find(layerName);
  if (!drawn) return nullptr;
  drawing_->follow(*drawn);
  const TileGrid& grid = drawn->layer->tiles;
  if (!grid.contains(x, y)) return nullptr;
  return drawn->sprites[static_cast<std::size_t>(y - grid.originY()) * grid.width() + (x - grid.originX())];
}

TileMapNode::Drawing::DrawnLayer* TileMapNode::Drawing::find(std::string_view name) {
  for (DrawnLayer& drawn : layers)
    if (drawn.layer->name == name) return &drawn;
  return nullptr;
}

void TileMapNode::visit(RenderContext& context, const Transform2D& parentTransform, float parentOpacity) {
  for (Drawing::DrawnLayer& drawn : drawing_->layers) drawing_->follow(drawn);
  Node::visit(context, parentTransform, parentOpacity);
}

// Only cells whose tile changed since the last look are touched: the stage
// reader removes hundreds of tiles at once, then nothing changes for good.
void TileMapNode::Drawing::follow(DrawnLayer& drawn) {
  const TileGrid& grid = drawn.layer->tiles;
  if (drawn.seenChanges == grid.changeCount()) return;
  drawn.seenChanges = grid.changeCount();
  const std::vector<TileCell>& cells = grid.cells();
  drawn.sprites.resize(cells.size(), nullptr);
  drawn.shown.resize(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const TileCell& cell = cells[i];
    TileCell& shown = drawn.shown[i];
    Sprite*& sprite = drawn.sprites[i];
    if (sprite && cell.gid == shown.gid && cell.flips == shown.flips) {
      sprite->setVisible(!cell.hidden);
      shown.hidden = cell.hidden;
      continue;
    }
    if (sprite) sprite->removeFromParent();
    sprite = nullptr;
    shown = cell;
    if (cell.gid == 0) continue;
    Ref<Sprite> made = makeTileSprite(drawn, cell);
    if (!made) continue;
    const int x = grid.originX() + static_cast<int>(i % grid.width());
    const int y = grid.originY() + static_cast<int>(i / grid.width());
    // Tiles larger than the map's grid stand on the cell's bottom-left
    // corner, shifted by the tileset's offset (editor pixels, y down).
    const Tileset* tileset = map.tilesetOf(cell.gid);
    const Size size = made->getContentSize();
    const Vec2 corner = map.tilePosition(x, y) + Vec2(tileset->tileOffset.x, -tileset->tileOffset.y);
    made->setPosition(corner + Vec2(size.width / 2, size.height / 2));
    const Orientation orientation = orientationOf(cell.flips);
    made->setRotation(orientation.rotation);
    made->setFlippedX(orientation.mirrorX);
    made->setFlippedY(orientation.mirrorY);
    made->setVisible(!cell.hidden);
    sprite = made.get();
  }
}

Ref<Sprite> TileMapNode::Drawing::makeTileSprite(DrawnLayer& drawn, const TileCell& cell) {
  const Tileset* tileset = map.tilesetOf(cell.gid);
  if (!tileset) return nullptr;
  const int localId = static_cast<int>(cell.gid - tileset->firstGid);
  // An image collection has an image per tile; otherwise tiles are cut from
  // the tileset's image in rows.
  const TilesetTile* own = tileset->image ? nullptr : tileset->tile(localId);
  const TileMapImage* image = own && own->image ? &*own->image : tileset->image ? &*tileset->image : nullptr;
  if (!image || image->source.empty()) return nullptr;
  // Paths are relative to the file that names them: the TSX for an
  // external tileset, else the map.
  const std::filesystem::path tilesetFolder = folder / std::filesystem::path(tileset->source).parent_path();
  const std::string path = (tilesetFolder / image->source).lexically_normal().string();

  auto [entry, added] = drawn.batches.try_emplace(path, nullptr);
  if (added) {
    Ref<SpriteBatch> batch = SpriteBatch::create(path);
    entry->second = batch.get();
    if (batch) drawn.node->addChild(std::move(batch));
  }
  SpriteBatch* batch = entry->second;
  if (!batch) return nullptr;

  Rect rect;
  if (own) {
    rect = Rect(0, 0, float(image->width > 0 ? image->width : batch->getTexture()->widthPixels()),
                float(image->height > 0 ? image->height : batch->getTexture()->heightPixels()));
  } else {
    const int columns = tileset->columns > 0 ? tileset->columns : 1;
    const int column = localId % columns, row = localId / columns;
    rect = Rect(float(tileset->margin + column * (tileset->tileWidth + tileset->spacing)),
                float(tileset->margin + row * (tileset->tileHeight + tileset->spacing)), float(tileset->tileWidth),
                float(tileset->tileHeight));
  }
  return batch->addSprite(rect);
}

}  // namespace engine
