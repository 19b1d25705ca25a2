/*
 * Turns TMX text into a TileMap or an error. Both entry points set up a LoadContext and pass it to
 * parseMap, which reads the map's attributes, the tilesets and then the layers recursively, checks
 * tile ids against the tilesets, and finally numbers layers and objects and builds the property
 * index. The context carries the options, the tile budget, the decoder and the error through these
 * steps, and a recorded error makes the later ones stop. Tilesets must be read and sorted before
 * the layers, because their id ranges let whole layers skip the check of each cell.
 */
#include "engine/tilemap/TileMapLoader.h"

#include <algorithm>
#include <climits>

#include "engine/tilemap/LayerDataDecoder.h"
#include "engine/tilemap/LoadContext.h"

namespace engine {
namespace {

using tilemap_detail::LoadContext;
using tilemap_detail::flagOr;
using tilemap_detail::intOr;
using tilemap_detail::integerAttribute;
using tilemap_detail::numberOr;

std::string layerLabel(const MapLayer& layer) { return "layer \"" + layer.name + "\""; }

// Missing, zero, negative and oversized values all read as nothing. The cap at half of INT_MAX
// leaves room for adding a chunk's position to its size.
std::optional<int> positiveDimension(const pugi::xml_node& node, const char* name) {
  const std::optional<long long> value = integerAttribute(node, name);
  if (!value || *value <= 0 || *value > INT_MAX / 2) return std::nullopt;
  return static_cast<int>(*value);
}

// Both sides are known to be positive before the casts, and the product is taken in 64 bits, where
// two int-sized sides can't wrap. With the default limit of 2^24, 4096 x 4096 just passes and 4097
// x 4096 doesn't.
bool withinLimit(long long width, long long height, const LoadContext& context) {
  return width > 0 && height > 0 &&
         static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) <=
             context.options().maxTilesPerLayer;
}

// The ids of one <data> or <chunk>, in rows from the top; valid until the
// next call.
std::optional<std::span<const std::uint32_t>> readIds(const pugi::xml_node& element, std::string_view encoding,
                                                      std::string_view compression, std::size_t count,
                                                      const std::string& where, LoadContext& context) {
  if (encoding.empty()) {
    // The oldest form: one <tile gid="..."/> element per tile.
    std::vector<std::uint32_t>& ids = context.tileElementIds;
    // The buffer belongs to the context so that its memory is reused from chunk to chunk; clearing
    // it ends the life of an earlier result.
    ids.clear();
    for (const pugi::xml_node tile : element.children("tile")) {
      if (ids.size() == count) break;
      const long long gid = integerAttribute(tile, "gid").value_or(0);
      // An id that is missing, negative or too large for 32 bits becomes 0, an empty cell.
      ids.push_back(gid < 0 || gid > 0xFFFFFFFFLL ? 0u : static_cast<std::uint32_t>(gid));
    }
    // Too few elements show in the size, too many only in the second count, because the loop stops
    // early: with count 4 and six elements, ids holds 4 but the distance is 6.
    if (ids.size() != count || std::distance(element.children("tile").begin(), element.children("tile").end()) !=
                                   static_cast<std::ptrdiff_t>(count)) {
      context.fail(TileMapErrorCode::BadData, where + ": the data holds a different number of tiles than " +
                                                  std::to_string(count));
      return std::nullopt;
    }
    return std::span<const std::uint32_t>(ids);
  }
  TileMapError error;
  auto ids = context.layerDecoder.decode(element.text().get(), encoding, compression, count, error);
  if (!ids) context.fail(error.code, where + ": " + error.message);
  return ids;
}

// A layer has no data, one block of data, or chunks. In each case the size limit is checked before
// the grid is made, so an absurd width in the document fails instead of asking for that much
// memory.
bool readTileData(const pugi::xml_node& element, MapLayer& layer, const TileMap& map, LoadContext& context) {
  const pugi::xml_node data = element.child("data");
  const std::string where = layerLabel(layer);
  const std::string_view encoding = data.attribute("encoding").value();
  const std::string_view compression = data.attribute("compression").value();
  const int width = intOr(element, "width", map.width);
  const int height = intOr(element, "height", map.height);

  if (!data.child("chunk")) {
    if (!withinLimit(width, height, context))
      return context.fail(TileMapErrorCode::TooLarge, where + ": size " + std::to_string(width) + " x " +
                                                          std::to_string(height) + " is out of range");
    layer.tiles = TileGrid(0, 0, width, height);
    if (!data) return true;  // the editor writes no data for a layer of an infinite map that is empty
    const std::size_t count = std::size_t(width) * height;
    // Spent only once data is present, so a layer without any costs nothing from the map-wide
    // budget.
    if (!context.spendTiles(count, where)) return false;
    // Without an encoding the ids come from tile elements and are copied into the grid; encoded
    // data is decoded into cells that are handed over whole.
    if (encoding.empty()) {
      const auto ids = readIds(data, encoding, compression, count, where, context);
      if (!ids) return false;
      layer.tiles.fill({0, 0, width, height}, *ids);
      return true;
    }
    TileMapError error;
    std::optional<std::vector<TileCell>> cells =
        context.layerDecoder.decodeCells(data.text().get(), encoding, compression, count, error);
    if (!cells) return context.fail(error.code, where + ": " + error.message);
    // If the smallest and the largest id lie in one tileset range, so does everything between
    // them, and checkGids can skip the layer. With ranges [1, 101) and [101, 151), a layer using
    // ids 3 to 90 qualifies; one using 90 to 120 doesn't and is checked cell by cell.
    const std::uint32_t smallest = context.layerDecoder.smallestGid(), largest = context.layerDecoder.largestGid();
    for (const auto& [first, end] : context.listedGids)
      if (smallest >= first && largest < end) context.cellsWithKnownGids.push_back(cells->data());
    // checkGids recognises these cells by the address noted above, and moving a vector keeps its
    // buffer. A copy would have a new address and bring back the check of each cell.
    layer.tiles.assignCells(std::move(*cells));
    return true;
  }

  // Infinite maps: chunks anywhere, negative coordinates included.
  long long minX = LLONG_MAX, minY = LLONG_MAX, maxX = LLONG_MIN, maxY = LLONG_MIN;
  // The first pass validates the chunks and grows their bounding box before anything is decoded.
  std::vector<TileChunk> chunks;
  for (const pugi::xml_node chunk : data.children("chunk")) {
    const std::optional<long long> x = integerAttribute(chunk, "x"), y = integerAttribute(chunk, "y");
    const std::optional<int> w = positiveDimension(chunk, "width"), h = positiveDimension(chunk, "height");
    // Positions within a quarter of the int range and sizes within half of it keep x + width
    // inside an int.
    if (!x || !y || !w || !h || *x < INT_MIN / 4 || *x > INT_MAX / 4 || *y < INT_MIN / 4 || *y > INT_MAX / 4)
      return context.fail(TileMapErrorCode::BadData, where + ": a chunk without a valid position and size");
    chunks.push_back({int(*x), int(*y), *w, *h});
    minX = std::min(minX, *x), minY = std::min(minY, *y);
    maxX = std::max(maxX, *x + *w), maxY = std::max(maxY, *y + *h);
  }
  // Two 16 x 16 chunks at (-16, 0) and (16, 0) span x from -16 to 32, so they count as 48 x 16 =
  // 768 tiles though they hold 512.
  if (!withinLimit(maxX - minX, maxY - minY, context))
    return context.fail(TileMapErrorCode::TooLarge, where + ": its chunks span too large an area");
  // The grid covers the chunks' whole span, so the span is what it costs.
  if (!context.spendTiles(std::size_t(maxX - minX) * std::size_t(maxY - minY), where)) return false;
  layer.tiles = TileGrid(int(minX), int(minY), int(maxX - minX), int(maxY - minY));
  std::size_t index = 0;
  for (const pugi::xml_node chunk : data.children("chunk")) {
    // The second pass meets the same children in the same order, so the running index pairs each
    // element with its box.
    const TileChunk& box = chunks[index++];
    const std::string chunkWhere = where + " chunk (" + std::to_string(box.x) + ", " + std::to_string(box.y) + ")";
    const auto ids = readIds(chunk, encoding, compression, std::size_t(box.width) * box.height, chunkWhere, context);
    if (!ids) return false;
    // Must come before the next readIds call, which may overwrite the ids.
    layer.tiles.fill(box, *ids);
  }
  // Moved last, because box refers into chunks during the loop.
  layer.tiles.chunks = std::move(chunks);
  return true;
}

bool readLayers(const pugi::xml_node& parent, TileMap& map, LoadContext& context, std::vector<MapLayer>& into,
                int depth);

bool readLayer(const pugi::xml_node& element, TileMap& map, LoadContext& context, MapLayer& layer, int depth) {
  const std::string_view tag = element.name();
  // Comes before the shared attribute read because readObjectLayer does that itself.
  if (tag == "objectgroup") return tilemap_detail::readObjectLayer(element, context, map, layer);
  tilemap_detail::readLayerAttributes(element, layer);
  if (tag == "layer") {
    layer.kind = LayerKind::Tiles;
    return readTileData(element, layer, map, context);
  }
  if (tag == "imagelayer") {
    layer.kind = LayerKind::Image;
    layer.image = tilemap_detail::readImage(element);
    layer.repeatX = flagOr(element, "repeatx", false);
    layer.repeatY = flagOr(element, "repeaty", false);
    return true;
  }
  // readLayers lets four tags through, so what remains here is a group. Its children go into this
  // layer's own list, one level deeper.
  layer.kind = LayerKind::Group;
  return readLayers(element, map, context, layer.layers, depth + 1);
}

// Appends the layers below parent in document order and passes over other elements. The map's own
// layers are at depth 0, so 64 groups inside one another pass and a 65th fails.
bool readLayers(const pugi::xml_node& parent, TileMap& map, LoadContext& context, std::vector<MapLayer>& into,
                int depth) {
  // Groups nest; a document that nests them absurdly deep is not a map.
  if (depth > 64) return context.fail(TileMapErrorCode::NotAMap, "layer groups nest too deeply");
  for (const pugi::xml_node element : parent.children()) {
    const std::string_view tag = element.name();
    if (tag != "layer" && tag != "objectgroup" && tag != "imagelayer" && tag != "group") continue;
    MapLayer layer;
    if (!readLayer(element, map, context, layer, depth)) return false;
    into.push_back(std::move(layer));
  }
  return true;
}

// Visits a layer before those inside it, which gives numberLayersAndObjects its document order.
template <class Visit>
void forEachLayer(std::vector<MapLayer>& layers, const Visit& visit) {
  for (MapLayer& layer : layers) {
    visit(layer);
    forEachLayer(layer.layers, visit);
  }
}

// Old files have no layer or object ids; the editor numbers them on load,
// in document order, from the file's next id or after the largest in use.
void numberLayersAndObjects(TileMap& map) {
  int largestLayer = 0, largestObject = 0;
  forEachLayer(map.layers, [&](MapLayer& layer) {
    largestLayer = std::max(largestLayer, layer.id);
    for (const MapObject& object : layer.objects) largestObject = std::max(largestObject, object.id);
  });
  // Without a next id in the file, layer ids 3, 0, 0 become 3, 4, 5 and the next id is 6. This is
  // why the largest id is found in a walk of its own first.
  int nextLayer = map.nextLayerId > 0 ? map.nextLayerId : largestLayer + 1;
  int nextObject = map.nextObjectId > 0 ? map.nextObjectId : largestObject + 1;
  forEachLayer(map.layers, [&](MapLayer& layer) {
    if (layer.id <= 0) layer.id = nextLayer++;
    for (MapObject& object : layer.objects)
      if (object.id <= 0) object.id = nextObject++;
  });
  map.nextLayerId = nextLayer;
  map.nextObjectId = nextObject;
}

// The ids that some tileset covers, as ranges: a gid belongs to the tileset
// with the largest first gid not above it, and must lie below its end.
std::vector<std::pair<std::uint32_t, std::uint32_t>> gidRanges(const TileMap& map) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  const std::vector<Tileset>& tilesets = map.tilesets;  // sorted by first gid
  for (std::size_t i = 0; i < tilesets.size(); ++i) {
    std::uint32_t end = tilesets[i].endGid();
    // A range is cut where the next tileset begins: first gids 1 and 101 with 120 and 50 tiles
    // give [1, 101) and [101, 151).
    if (i + 1 < tilesets.size()) end = std::min(end, tilesets[i + 1].firstGid);
    // Drops the empty range of a tileset that has no tiles or shares its first gid with the next
    // one.
    if (tilesets[i].firstGid < end) ranges.emplace_back(tilesets[i].firstGid, end);
  }
  return ranges;
}

// Neighbouring cells tend to use the same tileset, so the range that matched last is tried first
// and the list is searched on a miss. The remembered range starts as [0, 0), which holds no id.
class KnownGids {
 public:
  explicit KnownGids(const TileMap& map) {
    for (const auto& [first, end] : gidRanges(map)) ranges_.push_back({first, end});
  }
  bool contains(std::uint32_t gid) {
    if (gid >= last_.first && gid < last_.end) return true;
    for (const Range& range : ranges_)
      if (gid >= range.first && gid < range.end) {
        last_ = range;
        return true;
      }
    return false;
  }

 private:
  struct Range {
    std::uint32_t first = 0, end = 0;
  };
  std::vector<Range> ranges_;
  Range last_;
};

// Walks the layers and the groups' contents and stops at the first id that no tileset covers. Id 0
// is an empty cell and passes.
bool checkGids(const std::vector<MapLayer>& layers, KnownGids& known, LoadContext& context) {
  for (const MapLayer& layer : layers) {
    const TileGrid& grid = layer.tiles;
    const std::vector<TileCell>& cells = grid.cells();
    // Layers without cells, and those whose cells readTileData noted by address, skip the loop.
    const bool allKnown =
        cells.empty() || std::find(context.cellsWithKnownGids.begin(), context.cellsWithKnownGids.end(),
                                   cells.data()) != context.cellsWithKnownGids.end();
    for (std::size_t i = 0; i < cells.size() && !allKnown; ++i) {
      if (cells[i].gid == 0 || known.contains(cells[i].gid)) continue;
      // Turns the index back into map coordinates: in a grid 48 wide with origin x -16, index 50
      // is column 2 of the second row, so x is -14.
      const int x = grid.originX() + int(i % grid.width()), y = grid.originY() + int(i / grid.width());
      return context.fail(TileMapErrorCode::GidOutOfRange,
                          layerLabel(layer) + ": tile (" + std::to_string(x) + ", " + std::to_string(y) +
                              ") has id " + std::to_string(cells[i].gid) + ", beyond every tileset");
    }
    for (const MapObject& object : layer.objects)
      if (object.shape == MapObjectShape::Tile && object.gid != 0 && !known.contains(object.gid))
        return context.fail(TileMapErrorCode::GidOutOfRange, layerLabel(layer) + ": object " +
                                                                 std::to_string(object.id) + " has tile id " +
                                                                 std::to_string(object.gid) + ", beyond every tileset");
    if (!checkGids(layer.layers, known, context)) return false;
  }
  return true;
}

// Counts the newlines before the offset, starting from 1. The clamp keeps the parser's offset
// inside the text.
std::size_t lineOfOffset(std::string_view text, std::ptrdiff_t offset) {
  offset = std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// On failure result.map stays empty, so a half-read map never reaches the caller.
TileMapLoadResult parseMap(std::string_view text, LoadContext& context) {
  TileMapLoadResult result;
  pugi::xml_document document;
  // load_buffer parses a copy of its own, so the text stays unchanged and the error's line can
  // still be counted in it.
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
  if (!parsed) {
    result.error = {TileMapErrorCode::NotXml, std::string("not XML: ") + parsed.description() + " at line " +
                                                  std::to_string(lineOfOffset(text, parsed.offset))};
    return result;
  }
  // Comes before the recursive reading, so that a document nested too deeply is refused before it
  // can use up the stack.
  if (!tilemap_detail::nestsWithinLimit(document, "the map", context)) {
    result.error = context.error();
    return result;
  }
  const pugi::xml_node root = document.child("map");
  if (!root) {
    result.error = {TileMapErrorCode::NotAMap, "the document has no <map> element"};
    return result;
  }
  TileMap map;
  const std::optional<int> width = positiveDimension(root, "width"), height = positiveDimension(root, "height");
  const std::optional<int> tileWidth = positiveDimension(root, "tilewidth"),
                           tileHeight = positiveDimension(root, "tileheight");
  if (!width || !height || !tileWidth || !tileHeight) {
    result.error = {TileMapErrorCode::NotAMap, "<map> needs positive width, height, tilewidth and tileheight"};
    return result;
  }
  if (!withinLimit(*width, *height, context)) {
    result.error = {TileMapErrorCode::TooLarge, "the map's size is out of range"};
    return result;
  }
  map.width = *width, map.height = *height, map.tileWidth = *tileWidth, map.tileHeight = *tileHeight;
  map.version = root.attribute("version").value();
  map.tiledVersion = root.attribute("tiledversion").value();
  map.className = root.attribute("class").value();
  map.orientation = root.attribute("orientation").as_string("orthogonal");
  map.renderOrder = root.attribute("renderorder").as_string("right-down");
  map.hexSideLength = intOr(root, "hexsidelength", 0);
  map.staggerAxis = root.attribute("staggeraxis").value();
  map.staggerIndex = root.attribute("staggerindex").value();
  map.infinite = flagOr(root, "infinite", false);
  map.backgroundColor = root.attribute("backgroundcolor").value();
  map.nextLayerId = intOr(root, "nextlayerid", 0);
  map.nextObjectId = intOr(root, "nextobjectid", 0);
  map.compressionLevel = intOr(root, "compressionlevel", -1);
  map.properties = tilemap_detail::readProperties(root);

  for (const pugi::xml_node element : root.children("tileset")) {
    Tileset tileset;
    // Only leaves the loop: the error is in the context, and the failed() tests below skip the
    // remaining steps.
    if (!tilemap_detail::readTileset(element, context, tileset)) break;
    map.tilesets.push_back(std::move(tileset));
  }
  const auto byFirstGid = [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; };
  // gidRanges needs this order, and readTileData needs its ranges. Stable sorting keeps tilesets
  // with equal first gids in document order.
  std::stable_sort(map.tilesets.begin(), map.tilesets.end(), byFirstGid);
  context.listedGids = gidRanges(map);
  if (!context.failed()) readLayers(root, map, context, map.layers, 0);
  // The layers were read with write access to the map, so the order is restored before KnownGids
  // relies on it.
  std::stable_sort(map.tilesets.begin(), map.tilesets.end(), byFirstGid);
  if (!context.failed()) {
    KnownGids known(map);
    checkGids(map.layers, known, context);
  }
  if (context.failed()) {
    result.error = context.error();
    return result;
  }
  numberLayersAndObjects(map);
  map.indexTilePropertiesAsRead();
  result.map = std::move(map);
  return result;
}

}  // namespace

namespace tilemap_detail {

// Missing attributes take neutral values: visible, full opacity, no offset, parallax 1. Opacity is
// clamped to 0 to 1, so 1.5 reads as 1.
void readLayerAttributes(const pugi::xml_node& element, MapLayer& layer) {
  layer.id = intOr(element, "id", 0);
  layer.name = element.attribute("name").value();
  layer.className = element.attribute("class").value();
  layer.visible = flagOr(element, "visible", true);
  layer.opacity = static_cast<float>(std::clamp(numberOr(element, "opacity", 1.0), 0.0, 1.0));
  layer.offset = {float(numberOr(element, "offsetx", 0)), float(numberOr(element, "offsety", 0))};
  layer.parallax = {float(numberOr(element, "parallaxx", 1)), float(numberOr(element, "parallaxy", 1))};
  layer.tintColor = element.attribute("tintcolor").value();
  layer.properties = readProperties(element);
}

bool readObjectLayer(const pugi::xml_node& element, LoadContext& context, TileMap& map, MapLayer& layer) {
  readLayerAttributes(element, layer);
  layer.kind = LayerKind::Objects;
  layer.drawOrder = element.attribute("draworder").as_string("topdown");
  layer.color = element.attribute("color").value();
  // Counted first so that the vector needn't grow, and move its objects, while they are read in
  // place.
  layer.objects.reserve(countChildrenNamed(element, "object"));
  // Read in place: an object is large, and a failed read fails the load.
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    if (isNamed(child, "object") && !readObject(child, context, map, layer.objects.emplace_back())) return false;
  return true;
}

}  // namespace tilemap_detail

TileMapLoadResult loadTileMapFile(const std::filesystem::path& path, TileMapLoadOptions options) {
  LoadContext context(std::move(options), path.parent_path());
  // The options were moved into the context, so readFile must be reached through it.
  const std::optional<std::string> text = context.options().readFile(path);
  if (!text) {
    TileMapLoadResult result;
    result.error = {TileMapErrorCode::MissingFile, "can't read \"" + path.string() + "\""};
    return result;
  }
  return parseMap(*text, context);
}

TileMapLoadResult loadTileMapText(std::string_view text, const std::filesystem::path& resourceFolder,
                                  TileMapLoadOptions options) {
  // The resource folder is the default boundary, and a caller's own confineTo is kept. This must
  // be settled before the options are moved into the context.
  if (!options.confineTo) options.confineTo = resourceFolder;
  LoadContext context(std::move(options), resourceFolder);
  return parseMap(text, context);
}

std::string_view tileMapErrorName(TileMapErrorCode code) {
  switch (code) {
    case TileMapErrorCode::None: return "none";
    case TileMapErrorCode::NotXml: return "not XML";
    case TileMapErrorCode::NotAMap: return "not a map";
    case TileMapErrorCode::UnknownEncoding: return "unknown encoding";
    case TileMapErrorCode::UnknownCompression: return "unknown compression";
    case TileMapErrorCode::BadData: return "bad layer data";
    case TileMapErrorCode::TooLarge: return "too large";
    case TileMapErrorCode::GidOutOfRange: return "tile id out of range";
    case TileMapErrorCode::MissingFile: return "missing file";
    case TileMapErrorCode::PathOutsideFolder: return "path outside the resource folder";
    case TileMapErrorCode::BadTileset: return "bad tileset";
    case TileMapErrorCode::BadTemplate: return "bad template";
  }
  // Reached only by a value outside the enumerators. With no default case above, compilers can
  // warn when a new code lacks a name.
  return "unknown";
}

}  // namespace engine
