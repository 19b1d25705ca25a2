/*
 * Answers the game's questions about a loaded map: which layer has a name, which tileset and
 * properties belong to a global tile id, and where an object stands with y upwards. Tile
 * properties go through an index that one of the two indexing methods must build first, and again
 * after the tilesets change; until then tileProperties finds nothing.
 */
#include "engine/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Searches depth first: a group is compared before its contents, and its contents before the next
// sibling. The return type follows LayerList, so one body serves both the const and the mutable
// findLayer.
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

// The listed tiles may have ids beyond tileCount, so the larger extent wins: firstGid 5, tileCount
// 4 and a listed id 9 give 15. The sum is taken in 64 bits and capped at 0x10000000.
std::uint32_t Tileset::endGid() const {
  std::int64_t count = tileCount;
  for (const TilesetTile& entry : tiles) count = std::max<std::int64_t>(count, std::int64_t{entry.id} + 1);
  return static_cast<std::uint32_t>(std::min<std::int64_t>(firstGid + count, 0x0FFFFFFF + std::int64_t{1}));
}

MapLayer* TileMap::findLayer(std::string_view name, LayerKind kind) { return findIn(layers, name, kind); }

const MapLayer* TileMap::findLayer(std::string_view name, LayerKind kind) const {
  return findIn(layers, name, kind);
}

// Needs the tilesets by increasing first gid, since the last match wins: with first gids 1 and
// 101, gid 150 gives the second. endGid is not consulted, so an id past the last tileset still
// gives that tileset.
const Tileset* TileMap::tilesetOf(std::uint32_t gid) const {
  gid &= ~tile_flip::kAllBits;
  const Tileset* found = nullptr;
  for (const Tileset& tileset : tilesets)
    if (gid >= tileset.firstGid) found = &tileset;
  return found;
}

TilePropertyMaps makeTilePropertyMaps(const std::vector<TilesetTile>& tiles) {
  TilePropertyMaps maps;
  for (const TilesetTile& tile : tiles) {
    // Skipped before the lookup, so a later duplicate without properties leaves the earlier entry
    // in place.
    if (tile.properties.empty()) continue;
    // A tile written twice: the last one holds.
    auto at = std::lower_bound(maps.begin(), maps.end(), tile.id,
                               [](const auto& entry, int id) { return entry.first < id; });
    if (at != maps.end() && at->first == tile.id) at->second = toPropertyMap(tile.properties);
    else maps.emplace(at, tile.id, toPropertyMap(tile.properties));
  }
  return maps;
}

const PropertyMap* TileMap::tileProperties(std::uint32_t gid) const {
  gid &= ~tile_flip::kAllBits;
  if (gid == 0) return nullptr;
  // Tilesets that overlap: the later one holds, as the editor draws it.
  for (auto tileset = tilePropertyIndex_.rbegin(); tileset != tilePropertyIndex_.rend(); ++tileset) {
    if (gid < tileset->firstGid || !tileset->maps) continue;
    const std::uint32_t local = gid - tileset->firstGid;
    // Keeps the casts to int below from turning negative.
    if (local > 0x0FFFFFFFu) continue;
    const TilePropertyMaps& maps = *tileset->maps;
    auto found = std::lower_bound(maps.begin(), maps.end(), static_cast<int>(local),
                                  [](const auto& entry, int id) { return entry.first < id; });
    if (found != maps.end() && found->first == static_cast<int>(local)) return &found->second;
  }
  return nullptr;
}

void TileMap::indexTileProperties() {
  for (Tileset& tileset : tilesets)
    tileset.tilePropertyMaps = std::make_shared<const TilePropertyMaps>(makeTilePropertyMaps(tileset.tiles));
  indexTilePropertiesAsRead();
}

void TileMap::indexTilePropertiesAsRead() {
  tilePropertyIndex_.clear();
  for (Tileset& tileset : tilesets) {
    // Makes only the maps that are missing, so edited tiles go unnoticed here; indexTileProperties
    // replaces them all.
    if (!tileset.tilePropertyMaps)
      tileset.tilePropertyMaps = std::make_shared<const TilePropertyMaps>(makeTilePropertyMaps(tileset.tiles));
    tilePropertyIndex_.push_back({tileset.firstGid, tileset.tilePropertyMaps});
  }
  // Stable, so that of two tilesets with the same first gid the later one stays later and the
  // backward walk in tileProperties meets it first.
  std::stable_sort(tilePropertyIndex_.begin(), tilePropertyIndex_.end(),
                   [](const IndexedTileset& a, const IndexedTileset& b) { return a.firstGid < b.firstGid; });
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
  // In a map 320 high, a rectangle at y 40 with height 20 ends at 60 and gives y 260; a tile
  // object at y 40 gives 280.
  return {whole(x), whole(mapHeight - bottom)};
}

PropertyMap TileMap::objectProperties(const MapLayer& layer, const MapObject& object) const {
  PropertyMap map = toPropertyMap(object.properties);
  const Corner corner = objectCorner(layer, object);
  // Assigned after the custom properties, so a custom "x" or "name" gives way to the object's own.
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
