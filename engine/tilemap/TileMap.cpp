#include "engine/tilemap/TileMap.h"

#include <cmath>

namespace engine {
namespace {

template <class LayerList>
auto findIn(LayerList& layers, std::string_view name, LayerKind kind) -> decltype(&layers[0]) {
  for (auto& layer : layers) {
    if (layer.kind == kind && layer.name == name) return &layer;
    if (layer.kind == LayerKind::Group)
      if (auto* inner = findIn(layer.layers, name, kind)) return inner;
  }
  return nullptr;
}

}  // namespace

const TilesetTile* Tileset::tile(int localId) const {
  for (const TilesetTile& entry : tiles)
    if (entry.id == localId) return &entry;
  return nullptr;
}

std::uint32_t Tileset::endGid() const {
  std::int64_t count = tileCount;
  for (const TilesetTile& entry : tiles) count = std::max<std::int64_t>(count, std::int64_t{entry.id} + 1);
  return static_cast<std::uint32_t>(std::min<std::int64_t>(firstGid + count, 0x0FFFFFFF + std::int64_t{1}));
}

MapLayer* TileMap::findLayer(std::string_view name, LayerKind kind) { return findIn(layers, name, kind); }

const MapLayer* TileMap::findLayer(std::string_view name, LayerKind kind) const {
  return findIn(layers, name, kind);
}

Vec2 TileMap::tilePosition(int x, int y) const {
  return {float(x) * float(tileWidth), float(height - 1 - y) * float(tileHeight)};
}

const Tileset* TileMap::tilesetOf(std::uint32_t gid) const {
  gid &= ~tile_flip::kAllBits;
  const Tileset* found = nullptr;
  for (const Tileset& tileset : tilesets)
    if (gid >= tileset.firstGid) found = &tileset;
  return found;
}

const PropertyMap* TileMap::tileProperties(std::uint32_t gid) const {
  gid &= ~tile_flip::kAllBits;
  if (gid == 0) return nullptr;
  auto found = tilePropertiesByGid_.find(gid);
  return found == tilePropertiesByGid_.end() ? nullptr : &found->second;
}

void TileMap::indexTileProperties() {
  tilePropertiesByGid_.clear();
  for (const Tileset& tileset : tilesets)
    for (const TilesetTile& tile : tileset.tiles)
      if (!tile.properties.empty())
        tilePropertiesByGid_[tileset.firstGid + static_cast<std::uint32_t>(tile.id)] =
            toPropertyMap(tile.properties);
}

TileMap::Corner TileMap::objectCorner(const MapLayer& layer, const MapObject& object) const {
  const double mapHeight = double(height) * tileHeight;
  const double x = object.x + layer.offset.x;
  // The editor measures y downwards from the top; tile objects hang from
  // their bottom-left corner, everything else from the top-left.
  const double top = object.y + layer.offset.y;
  const double bottom = object.shape == MapObjectShape::Tile ? top : top + object.height;
  // Whole points, as the stage code expects them; a coordinate beyond
  // every number reads as 0, as its text would.
  const auto whole = [](double value) { return std::isfinite(value) ? std::trunc(value) : 0.0; };
  return {whole(x), whole(mapHeight - bottom)};
}

PropertyMap TileMap::objectProperties(const MapLayer& layer, const MapObject& object) const {
  PropertyMap map = toPropertyMap(object.properties);
  const Corner corner = objectCorner(layer, object);
  map.insert_or_assign("x", PropertyValue::ofNumber(corner.x));
  map.insert_or_assign("y", PropertyValue::ofNumber(corner.y));
  map.insert_or_assign("width", PropertyValue::ofNumber(object.width));
  map.insert_or_assign("height", PropertyValue::ofNumber(object.height));
  map.insert_or_assign("name", PropertyValue::ofText(object.name));
  return map;
}

std::vector<PropertyMap> TileMap::objectProperties(const MapLayer& layer) const {
  std::vector<PropertyMap> maps;
  maps.reserve(layer.objects.size());
  for (const MapObject& object : layer.objects) maps.push_back(objectProperties(layer, object));
  return maps;
}

}  // namespace engine
