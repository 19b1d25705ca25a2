/*
 * Checks a stage map by running the stage's own reader over it and judging what comes out. A
 * checker walks the tiles in the order below, hands each to the reader, and compares the block
 * list before and after to tell which tile started a block or failed to. Finished blocks are kept
 * with their place on the map, and the outline and play area passes then work from that list.
 * Enemies and gondolas are checked straight from their object layers. Findings from all passes
 * gather in one collector, which is emptied into the result.
 */
#include "MapCheck.h"

#include <array>
#include <set>
#include <string_view>

#include "MapCheckFindings.h"

namespace {

using namespace map_check;

// A name missing from this list is reported as unknown, so a property added to the tiles has to be
// added here as well.
constexpr std::array<std::string_view, 5> kTileProperties = {"edge", "edge2", "object", "line", "PhysicsBody"};
constexpr std::array<std::string_view, 3> kTileLayers = {"block", "textureBlock", "complexBlock"};

template <std::size_t N>
bool isOneOf(std::string_view value, const std::array<std::string_view, N>& names) {
  for (std::string_view name : names)
    if (name == value) return true;
  return false;
}

// Serves a single run, since run() moves the findings out. It keeps a reference to the caller's
// map, which must outlive it.
class Checker {
 public:
  explicit Checker(const engine::TileMap& map) : map_(map), work_(map), findings_(map) {}

  // The order matters: checkBlocks fills placed_, which checkOutlines and checkPlayArea read. A
  // map that is not orthogonal stops at once with that single finding, and none of the later
  // passes see it.
  std::vector<MapFinding> run() {
    if (map_.orientation != "orthogonal") {
      add(Severity::Error, "", "the map is " + map_.orientation + "; stages must be orthogonal");
      return findings_.take();
    }
    checkTileProperties();
    checkTileLayers(map_, findings_);
    checkBlocks();
    checkBlockObjects(map_, findings_);
    checkOutlines(placed_, findings_);
    checkEnemies();
    checkMachines();
    checkPlayArea(map_, placed_, findings_);
    return findings_.take();
  }

 private:
  // Without a column the finding is about the layer or the map as a whole; a column of 0 or more
  // ties it to a tile.
  void add(Severity severity, std::string layer, std::string message, int column = -1, int row = -1) {
    if (column >= 0) findings_.atTile(severity, std::move(layer), column, row, std::move(message));
    else findings_.aboutMap(severity, std::move(layer), std::move(message));
  }

  void addObject(Severity severity, const engine::MapLayer& layer, const engine::MapObject& object, std::string message) {
    findings_.atObject(severity, layer, object, std::move(message));
  }

  void checkTileProperties() {
    for (std::string_view layerName : kTileLayers) {
      const engine::MapLayer* layer = map_.findLayer(layerName, engine::LayerKind::Tiles);
      if (!layer) continue;
      // One set per layer: a faulty tile used fifty times in a layer is reported once there, at
      // its first cell counted row by row from the top, and once more in another layer that uses
      // it.
      std::set<std::uint32_t> reported;
      for (int y = 0; y < map_.height; ++y)
        for (int x = 0; x < map_.width; ++x) {
          const std::uint32_t gid = layer->tiles.gidAt(x, y);
          const engine::PropertyMap* properties = map_.tileProperties(gid);
          if (!properties || !reported.insert(gid).second) continue;
          for (const auto& [name, value] : *properties) {
            // The values are looked at only for known names. The value of "object" is not judged
            // here; checkBlocks reports a block that ends up without a kind.
            if (!isOneOf(name, kTileProperties))
              add(Severity::Error, std::string(layerName), "tile " + std::to_string(gid) + " has the unknown property \"" + name + "\"", x, y);
            else if ((name == "edge" || name == "edge2") && !isOneOf(value.asString(), kEdgeNames))
              add(Severity::Error, std::string(layerName), "tile " + std::to_string(gid) + ": \"" + name + "\" has the unknown value \"" + value.asString() + "\"", x, y);
            else if (name == "line" && !isOneOf(value.asString(), kSlopeSides))
              add(Severity::Error, std::string(layerName), "tile " + std::to_string(gid) + ": \"line\" must be OVER or UNDER, not \"" + value.asString() + "\"", x, y);
          }
        }
    }
  }

  // Replays the reader tile by tile and watches each block it starts.
  void checkBlocks() {
    struct Started {
      std::string layer;
      int column, row;
    };
    Tiled2stage::BlockList blocks;
    std::vector<Started> origins;
    // Credits every block added since the last call to the tile just read. It has to run after
    // each visit's reader calls, so that origins[i] is always the place of blocks[i].
    const auto note = [&](std::string_view layer, int x, int y) {
      while (origins.size() < blocks.size()) origins.push_back({std::string(layer), x, y});
    };
    const engine::MapLayer* blockLayer = work_.findLayer("block", engine::LayerKind::Tiles);
    const engine::MapLayer* textureLayer = work_.findLayer("textureBlock", engine::LayerKind::Tiles);
    const engine::MapLayer* complexLayer = work_.findLayer("complexBlock", engine::LayerKind::Tiles);
    // The three layers share one block list and are read cell by cell, not layer by layer. The
    // last block in the list may therefore come from another layer than the tile being visited.
    for (int y = 0; y < work_.height; ++y)
      for (int x = 0; x < work_.width; ++x) {
        if (blockLayer) visit(*blockLayer, "block", x, y, blocks, note, false);
        if (textureLayer) visit(*textureLayer, "textureBlock", x, y, blocks, note, false);
        if (complexLayer) visit(*complexLayer, "complexBlock", x, y, blocks, note, true);
      }

    int sliceable = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const DataManager::block& block = blocks[i];
      const Started& origin = origins[i];
      // Only blocks with at least three corners and a kind go on to placed_, so the outline pass
      // does not report the same block a second time.
      if (block.vertices.size() < 3)
        add(Severity::Error, origin.layer, "this block's outline is unfinished (" + std::to_string(block.vertices.size()) +
                                               " corner(s)): a partner tile is missing", origin.column, origin.row);
      else if (block.type == DataManager::Object{})
        add(Severity::Error, origin.layer, "this block has no kind: its \"object\" must be 1, 2, 3, 4 or 6",
            origin.column, origin.row);
      else
        placed_.push_back({block, {origin.layer, origin.column, origin.row}});
      // Counted apart from the tests above, so a sliceable block that was reported as unfinished
      // still counts towards the limit.
      if (block.type == DataManager::kObjectSliceableCrushableBlock || block.type == DataManager::kObjectSliceableBlock)
        ++sliceable;
    }
    placeObjectBlocks("wall", DataManager::kObjectWall);
    placeObjectBlocks("floor", DataManager::kObjectFloor);
    if (sliceable > kMaxSliceableBodies)
      add(Severity::Error, "", std::to_string(sliceable) + " sliceable blocks; a stage allows " +
                                   std::to_string(kMaxSliceableBodies));
  }

  // Wall and floor objects, one block each, as the reader makes them.
  void placeObjectBlocks(std::string_view name, DataManager::Object kind) {
    const engine::MapLayer* layer = map_.findLayer(name, engine::LayerKind::Objects);
    if (!layer) return;
    Tiled2stage::BlockList blocks;
    Tiled2stage::makeBlockByObjectLayer(blocks, map_.objectProperties(*layer), kind);
    // Block i belongs to object i, and the shorter of the two lists ends the loop. The column and
    // row stay -1 because the object pointer gives the place; it points into the caller's map.
    for (std::size_t i = 0; i < blocks.size() && i < layer->objects.size(); ++i)
      placed_.push_back({blocks[i], {layer->name, -1, -1, layer, &layer->objects[i]}});
  }

  // Reads one tile through the stage reader and judges it by what changed. The state of the list
  // must be taken before the reader runs, as the reader may add a block or a corner.
  template <class Note>
  void visit(const engine::MapLayer& layer, std::string_view name, int x, int y, Tiled2stage::BlockList& blocks,
             Note& note, bool complex) {
    const engine::PropertyMap* properties = work_.tileProperties(layer.tiles.gidAt(x, y));
    if (!properties) return;
    const auto text = [&](std::string_view key) {
      auto found = properties->find(key);
      return found == properties->end() ? std::string() : found->second.asString();
    };
    const std::string edge = text("edge"), line = text("line");
    const std::size_t before = blocks.size();
    // A block with exactly one corner counts as open: it still waits for its TOP_RIGHT_CORNER.
    const bool lastIsOpen = !blocks.empty() && blocks.back().vertices.size() == 1;
    if (complex) {
      Tiled2stage::makeComplexBlockData(work_, blocks, layer, x, y);
    } else {
      // Tiles of "block" go through both readers, those of "textureBlock" only through the
      // triangle reader.
      if (name == "block") Tiled2stage::makeNormalBlockData(work_, blocks, layer, x, y);
      Tiled2stage::makeTriangleBlockData(work_, blocks, layer, x, y);
    }
    note(name, x, y);

    // A tile may close a block with either property. One with TOP_LEFT_CORNER in "edge" and
    // TOP_RIGHT_CORNER in "edge2" opens and closes its own block, so it needs no open block before
    // it.
    const bool closesCorner = edge == "TOP_RIGHT_CORNER" || text("edge2") == "TOP_RIGHT_CORNER";
    if (closesCorner && name != "textureBlock" && edge != "TOP_LEFT_CORNER" && !lastIsOpen)
      add(Severity::Error, std::string(name),
          before == 0 ? "TOP_RIGHT_CORNER with no TOP_LEFT_CORNER before it"
                      : "TOP_RIGHT_CORNER with no open TOP_LEFT_CORNER to its left in this row",
          x, y);

    // Matches the top end of a slope: TOP_RIGHT_45 or TOP_LEFT_30 pass, the two corner names and
    // all BOTTOM_ names do not.
    const bool slopeStart = (edge.starts_with("TOP_RIGHT_") && edge != "TOP_RIGHT_CORNER") ||
                            (edge.starts_with("TOP_LEFT_") && edge != "TOP_LEFT_CORNER");
    // In "complexBlock" only TOP_RIGHT_45 is expected to start a block by itself, and it needs no
    // "line".
    if (!slopeStart || (complex && edge != "TOP_RIGHT_45")) return;
    // A missing side is reported first, so such a tile gets one finding, not two. With the side
    // given, an unchanged block count means that the reader found no end for the slope.
    if (!complex && !isOneOf(line, kSlopeSides))
      add(Severity::Error, std::string(name), edge + " needs \"line\" OVER or UNDER", x, y);
    else if (blocks.size() == before)
      add(Severity::Error, std::string(name), edge + " finds no matching end tile on its path", x, y);
  }

  void checkEnemies() {
    const engine::MapLayer* layer = map_.findLayer("enemy", engine::LayerKind::Objects);
    if (!layer) return;
    const engine::Size size = map_.sizeInPoints();
    int count = 0;
    for (const engine::MapObject& object : layer->objects) {
      const engine::PropertyMap properties = map_.objectProperties(*layer, object);
      if (object.name != "enemy") {
        addObject(Severity::Warning, *layer, object, "object named \"" + object.name + "\" is not an enemy and is ignored");
        continue;
      }
      ++count;
      // Walks the object's own properties, not the merged map above, which also holds "x" and "y"
      // and would have them reported as unknown.
      for (const engine::Property& property : object.properties)
        if (!isOneOf(property.name, kEnemyProperties))
          addObject(Severity::Error, *layer, object, "unknown property \"" + property.name + "\"");
      // The enemy stands one and a half tiles right of and half a tile below the object's point.
      // With tiles of 40, an object at (100, 100) gives (160, 80). A place exactly on the map's
      // border is still accepted.
      const float x = properties.at("x").asFloat() + 1.5f * map_.tileWidth;
      const float y = properties.at("y").asFloat() - 0.5f * map_.tileHeight;
      if (x < 0 || y < 0 || x > size.width || y > size.height)
        addObject(Severity::Error, *layer, object, "enemy placed at (" + std::to_string(int(x)) + ", " + std::to_string(int(y)) +
                                          "), outside the map");
    }
    if (count > kMaxEnemies)
      add(Severity::Error, "enemy", std::to_string(count) + " enemies; a stage allows " + std::to_string(kMaxEnemies));
  }

  void checkMachines() {
    const engine::MapLayer* layer = map_.findLayer("machine", engine::LayerKind::Objects);
    if (!layer) return;
    // Starts and returns are paired by their order in the layer: the first G_START goes with the
    // first G_RETURN, wherever they lie.
    std::vector<const engine::MapObject*> starts, turns;
    for (const engine::MapObject& object : layer->objects) {
      if (object.name == "G_START") starts.push_back(&object);
      else if (object.name == "G_RETURN") turns.push_back(&object);
      else addObject(Severity::Warning, *layer, object, "object named \"" + object.name + "\" is ignored");
      for (const engine::Property& property : object.properties)
        if (!isOneOf(property.name, kGondolaStartProperties))
          addObject(Severity::Error, *layer, object, "unknown property \"" + property.name + "\"");
    }
    // Only the surplus is reported. With three starts and two returns, this loop names the third
    // start and the next loop does not run.
    for (std::size_t i = turns.size(); i < starts.size(); ++i)
      addObject(Severity::Error, *layer, *starts[i], "G_START without a G_RETURN: the gondola would turn at (0, 0)");
    for (std::size_t i = starts.size(); i < turns.size(); ++i)
      addObject(Severity::Error, *layer, *turns[i], "G_RETURN without a G_START");
    if (static_cast<int>(starts.size()) > kMaxGondolas)
      add(Severity::Error, "machine", std::to_string(starts.size()) + " gondolas; a stage allows " + std::to_string(kMaxGondolas));
  }

  const engine::TileMap& map_;
  // The reader gets this copy and layers looked up in it, so nothing it does can reach the
  // caller's map.
  engine::TileMap work_;
  Findings findings_;
  std::vector<PlacedBlock> placed_;
};

}  // namespace

std::vector<MapFinding> checkStageMap(const engine::TileMap& map) { return Checker(map).run(); }

std::string describeFinding(const MapFinding& finding) {
  std::string line = finding.severity == MapFinding::Severity::Error ? "error: " : "warning: ";
  if (!finding.layer.empty()) line += "layer \"" + finding.layer + "\", ";
  // A tile left of or above the map has a negative column or row, which would otherwise read as
  // "no tile"; outsideGrid makes sure that its place is still printed.
  if (finding.column >= 0 || finding.outsideGrid)
    line += "tile (" + std::to_string(finding.column) + ", " + std::to_string(finding.row) + "), ";
  if (finding.objectId >= 0)
    line += "object " + std::to_string(finding.objectId) + " at " + shownPoint(finding.objectX, finding.objectY) + ", ";
  return line + finding.message;
}
