/*
 * Reads a map's tileset element, either in place or from the external file it names, into a
 * Tileset. readTileset checks the first gid and picks the route; both routes parse through
 * readTilesetBody, unless the cache already holds the external file's text. The external file is
 * read on every load, so a cache hit saves only the parsing. Errors go through context.fail and
 * end the read at once, which can leave the tileset partly filled.
 */
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/tilemap/LoadContext.h"
#include "engine/tilemap/TilesetCache.h"

namespace engine::tilemap_detail {
namespace {

// The editor leaves out tilecount in old files; the image says how many.
int tilesFromImage(const Tileset& tileset) {
  if (!tileset.image || tileset.tileWidth <= 0 || tileset.tileHeight <= 0) return 0;
  const auto fit = [&](int extent, int tile) {
    // A row of n tiles has only n - 1 gaps, so one spacing is added to make the division exact.
    // With margin 1, spacing 2 and tiles of 32, an extent of 68 gives 68 / 34 = 2 tiles.
    const int usable = extent - 2 * tileset.margin + tileset.spacing;
    return std::max(0, usable / (tile + tileset.spacing));
  };
  return fit(tileset.image->width, tileset.tileWidth) * fit(tileset.image->height, tileset.tileHeight);
}

bool readTilesetBody(const pugi::xml_node& element, LoadContext& context, Tileset& tileset,
                     const std::string& where) {
  tileset.name = element.attribute("name").value();
  tileset.className = element.attribute("class").value();
  tileset.tileWidth = intOr(element, "tilewidth", 0);
  tileset.tileHeight = intOr(element, "tileheight", 0);
  // Checked before anything divides by the tile size.
  if (tileset.tileWidth <= 0 || tileset.tileHeight <= 0)
    return context.fail(TileMapErrorCode::BadTileset, where + ": tileset \"" + tileset.name +
                                                          "\" needs a positive tilewidth and tileheight");
  // Negative spacing is raised to 0, which keeps tile size plus spacing, the divisor used below,
  // positive.
  tileset.spacing = std::max(0, intOr(element, "spacing", 0));
  tileset.margin = std::max(0, intOr(element, "margin", 0));
  tileset.image = readImage(element);
  // The fallback count is worked out from the image, margin and spacing, so those must be read
  // first.
  tileset.tileCount = std::max(0, intOr(element, "tilecount", tilesFromImage(tileset)));
  tileset.columns = std::max(0, intOr(element, "columns", 0));
  if (tileset.columns == 0 && tileset.image && tileset.tileWidth + tileset.spacing > 0)
    tileset.columns = std::max(0, (tileset.image->width - 2 * tileset.margin + tileset.spacing) /
                                      (tileset.tileWidth + tileset.spacing));
  if (const pugi::xml_node offset = element.child("tileoffset"))
    tileset.tileOffset = {float(numberOr(offset, "x", 0)), float(numberOr(offset, "y", 0))};
  tileset.properties = readProperties(element);
  for (const pugi::xml_node tileElement : element.children("tile")) {
    TilesetTile tile;
    const std::optional<long long> id = integerAttribute(tileElement, "id");
    // The upper bound also makes the cast to int below lossless.
    if (!id || *id < 0 || *id >= 0x0FFFFFFF)
      return context.fail(TileMapErrorCode::BadTileset,
                          where + ": a tile of tileset \"" + tileset.name + "\" has no valid id");
    tile.id = static_cast<int>(*id);
    // A class attribute wins over type even when it is empty; type is read only when class is
    // absent.
    tile.className = tileElement.attribute("class") ? tileElement.attribute("class").value()
                                                    : tileElement.attribute("type").value();
    tile.probability = numberOr(tileElement, "probability", 1.0);
    tile.properties = readProperties(tileElement);
    tile.image = readImage(tileElement);
    for (const pugi::xml_node frame : tileElement.child("animation").children("frame"))
      tile.animation.push_back({std::max(0, intOr(frame, "tileid", 0)), std::max(0, intOr(frame, "duration", 0))});
    if (const pugi::xml_node shapes = tileElement.child("objectgroup")) {
      // Collision shapes belong to the tile, not to a map.
      TileMap scratch;
      // Created before the shapes are read, so a tile with an empty objectgroup still has a
      // collision layer.
      tile.collision.emplace();
      if (!readObjectLayer(shapes, context, scratch, *tile.collision)) return false;
    }
    tileset.tiles.push_back(std::move(tile));
  }
  for (const pugi::xml_node setElement : element.child("wangsets").children("wangset")) {
    WangSet set;
    set.name = setElement.attribute("name").value();
    set.type = setElement.attribute("type").as_string("corner");
    set.tile = intOr(setElement, "tile", -1);
    set.properties = readProperties(setElement);
    for (const pugi::xml_node colorElement : setElement.children("wangcolor"))
      set.colors.push_back({colorElement.attribute("name").value(), colorElement.attribute("color").value(),
                            intOr(colorElement, "tile", -1), numberOr(colorElement, "probability", 1.0),
                            readProperties(colorElement)});
    for (const pugi::xml_node tileElement : setElement.children("wangtile")) {
      WangTile tile{std::max(0, intOr(tileElement, "tileid", 0)), {}};
      std::string_view ids = tileElement.attribute("wangid").value();
      // Takes at most eight comma-separated numbers; a shorter list stays short. For "0,2" the
      // first pass stores 0 and leaves "2". The second finds no comma, so both minimums fall back
      // to the remaining length and the text runs out.
      while (!ids.empty() && tile.wangId.size() < 8) {
        const std::size_t comma = std::min(ids.find(','), ids.size());
        tile.wangId.push_back(std::atoi(std::string(ids.substr(0, comma)).c_str()));
        ids.remove_prefix(std::min(comma + 1, ids.size()));
      }
      set.tiles.push_back(std::move(tile));
    }
    tileset.wangSets.push_back(std::move(set));
  }
  // Sorts by id whatever the document order; tiles that share an id keep the order they were
  // written in. The property maps are built from the sorted list.
  std::stable_sort(tileset.tiles.begin(), tileset.tiles.end(),
                   [](const TilesetTile& a, const TilesetTile& b) { return a.id < b.id; });
  tileset.tilePropertyMaps = std::make_shared<const TilePropertyMaps>(makeTilePropertyMaps(tileset.tiles));
  return true;
}

// Relies on the collision layers that readTilesetBody has filled; tiles without one are skipped.
bool usesTemplates(const Tileset& tileset) {
  for (const TilesetTile& tile : tileset.tiles) {
    if (!tile.collision) continue;
    for (const MapObject& object : tile.collision->objects)
      if (!object.templateSource.empty()) return true;
  }
  return false;
}

}  // namespace

bool readExternalTileset(const std::string& source, const std::filesystem::path& folder,
                         LoadContext& context, Tileset& tileset) {
  std::filesystem::path resolved;
  std::optional<std::string> text = context.readReferenced(source, folder, resolved);
  if (!text) return false;
  // Saved because a cache hit overwrites the whole tileset, including this field.
  const std::uint32_t firstGid = tileset.firstGid;
  // Recorded before the cache is asked, so a hit leaves the same record in the context as a parse
  // does.
  context.tilesetFirstGids.emplace(resolved, firstGid);
  tileset.source = source;
  if (std::optional<Tileset> known = TilesetCache::shared().find(resolved, *text)) {
    tileset = std::move(*known);
  } else {
    pugi::xml_document document;
    if (!document.load_buffer(text->data(), text->size()))
      return context.fail(TileMapErrorCode::BadTileset, "\"" + source + "\" is not XML");
    // Must pass before readTilesetBody descends into the elements.
    if (!nestsWithinLimit(document, "\"" + source + "\"", context)) return false;
    const pugi::xml_node root = document.child("tileset");
    if (!root) return context.fail(TileMapErrorCode::BadTileset, "\"" + source + "\" holds no tileset");
    if (!readTilesetBody(root, context, tileset, source)) return false;
    // Templates that its tiles' shapes name were checked against this
    // load's folder only; such a tileset is read again each time.
    if (!usesTemplates(tileset)) TilesetCache::shared().store(resolved, std::move(*text), tileset);
  }
  // A cached tileset carries the first gid of the load that stored it. If that was 1 and this map
  // says 257, 257 has to be put back, or the tile ids would be counted from the wrong start.
  tileset.firstGid = firstGid;
  tileset.source = source;
  return true;
}

bool readTileset(const pugi::xml_node& element, LoadContext& context, Tileset& tileset) {
  const std::optional<long long> firstGid = integerAttribute(element, "firstgid");
  // The range is tested on the wide integer, before the cast to 32 bits could wrap it.
  if (!firstGid || *firstGid < 1 || *firstGid >= 0x0FFFFFFF)
    return context.fail(TileMapErrorCode::BadTileset, "a tileset needs a firstgid of 1 or more");
  tileset.firstGid = static_cast<std::uint32_t>(*firstGid);
  const std::string source = element.attribute("source").value();
  if (source.empty()) return readTilesetBody(element, context, tileset, "map");
  return readExternalTileset(source, context.mapFolder(), context, tileset);
}

}  // namespace engine::tilemap_detail
