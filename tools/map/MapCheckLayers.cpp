/*
 * Reports where the tile layers look different in the editor from what the stage builds. Each
 * layer the reader uses is looked up by name and passed through three independent checks: its
 * drawing offset, tiles outside the map's bounds, and flipped tiles. Repeated cases are gathered
 * into one finding with a count, placed at the first tile concerned.
 */
#include <map>

#include "MapCheckFindings.h"

namespace map_check {
namespace {

constexpr const char* kReadTileLayers[] = {"block", "textureBlock", "complexBlock"};
// The tile properties that shape a block or give it its kind.
constexpr const char* kShapeProperties[] = {"edge", "edge2", "line", "object"};

// The offset the editor draws a layer with: its own plus its groups'.
bool findOffset(const std::vector<engine::MapLayer>& layers, const engine::MapLayer* wanted, engine::Vec2 above,
                engine::Vec2& offset) {
  for (const engine::MapLayer& layer : layers) {
    // Offsets add up on the way down: a layer at (5, 5) in a group at (10, 0) is drawn at (15, 5).
    const engine::Vec2 here = above + layer.offset;
    // Compared by address, so the wanted layer must be an element of this same tree and not a
    // copy.
    if (&layer == wanted) return offset = here, true;
    if (layer.kind == engine::LayerKind::Group && findOffset(layer.layers, wanted, here, offset)) return true;
  }
  return false;
}

std::string flipNames(std::uint8_t flips) {
  std::string names;
  // Names are joined in a fixed order, so a tile with two flips reads "horizontally and
  // diagonally".
  const auto add = [&](std::uint8_t bit, const char* name) {
    if (!(flips & bit)) return;
    if (!names.empty()) names += " and ";
    names += name;
  };
  add(engine::tile_flip::kHorizontal, "horizontally");
  add(engine::tile_flip::kVertical, "vertically");
  add(engine::tile_flip::kDiagonal, "diagonally");
  add(engine::tile_flip::kHexagonalRotation, "by the hexagonal turn");
  return names;
}

bool shapesBlocks(const engine::PropertyMap* properties) {
  if (!properties) return false;
  for (const char* name : kShapeProperties)
    if (properties->count(name)) return true;
  return false;
}

void checkOffset(const engine::TileMap& map, const engine::MapLayer& layer, Findings& findings) {
  engine::Vec2 offset;
  // Offsets that cancel out between a layer and its groups leave the tiles on the grid and are not
  // reported.
  if (!findOffset(map.layers, &layer, {}, offset) || (offset.x == 0 && offset.y == 0)) return;
  findings.aboutMap(Severity::Error, layer.name,
                    "the layer is drawn offset by " + shownPoint(offset.x, offset.y) +
                        " pixels, but its blocks are built where its tiles lie on the map's grid");
}

void checkOutsideTiles(const engine::TileMap& map, const engine::MapLayer& layer, Findings& findings) {
  const engine::TileGrid& grid = layer.tiles;
  int outside = 0, firstColumn = 0, firstRow = 0;
  // Runs over the grid's own extent, which may begin at a negative column or row, and not over 0
  // to width.
  for (int y = grid.originY(); y < grid.originY() + grid.height(); ++y)
    for (int x = grid.originX(); x < grid.originX() + grid.width(); ++x) {
      const bool inside = x >= 0 && y >= 0 && x < map.width && y < map.height;
      if (inside || grid.gidAt(x, y) == 0) continue;
      // The count rises for each tile outside, but only the first one sets the place that is
      // shown.
      if (outside++ == 0) firstColumn = x, firstRow = y;
    }
  if (outside == 0) return;
  findings.atTile(Severity::Error, layer.name, firstColumn, firstRow,
                  std::to_string(outside) + " tile(s) lie outside the map's " + std::to_string(map.width) + " × " +
                      std::to_string(map.height) + " tiles (columns 0 to " + std::to_string(map.width - 1) +
                      ", rows 0 to " + std::to_string(map.height - 1) + ")" +
                      (map.infinite ? " of this infinite map" : "") + ": the stage drops them");
}

void checkFlips(const engine::TileMap& map, const engine::MapLayer& layer, Findings& findings) {
  struct Seen {
    int column, row, count;
  };
  // The raw id holds the tile and its flips together, so one tile flipped in two ways gives two
  // findings. The order of the map also keeps the report the same from run to run.
  std::map<std::uint32_t, Seen> flipped;  // by raw id: each tile and flip once
  const engine::TileGrid& grid = layer.tiles;
  for (int y = grid.originY(); y < grid.originY() + grid.height(); ++y)
    for (int x = grid.originX(); x < grid.originX() + grid.width(); ++x) {
      const engine::TileCell& cell = grid.at(x, y);
      // A tile without a shaping property is skipped: its flip changes the picture but no block.
      if (cell.flips == 0 || !shapesBlocks(map.tileProperties(cell.gid))) continue;
      // An entry that exists is left as it is, so the place stays that of the first cell. The
      // count starts at 0 because the next line also counts that first cell.
      auto [entry, added] = flipped.try_emplace(cell.raw(), Seen{x, y, 0});
      ++entry->second.count;
    }
  for (const auto& [raw, seen] : flipped) {
    const engine::TileCell cell = engine::TileCell::fromRaw(raw);
    findings.atTile(Severity::Error, layer.name, seen.column, seen.row,
                    "tile " + std::to_string(cell.gid) + " is flipped " + flipNames(cell.flips) + " (" +
                        std::to_string(seen.count) +
                        " time(s) in this layer): it is drawn mirrored, but its block is built unmirrored");
  }
}

}  // namespace

void checkTileLayers(const engine::TileMap& map, Findings& findings) {
  for (const char* name : kReadTileLayers) {
    const engine::MapLayer* layer = map.findLayer(name, engine::LayerKind::Tiles);
    if (!layer) continue;
    checkOffset(map, *layer, findings);
    checkOutsideTiles(map, *layer, findings);
    checkFlips(map, *layer, findings);
  }
}

}  // namespace map_check
