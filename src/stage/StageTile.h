#pragma once
// How the stage code reads the tiles of a layer. The marking properties of
// every tile ("edge", "edge2", "line", "object", "PhysicsBody") are read once
// per map into small values, so that the scan over every cell of the map
// compares numbers instead of looking texts up by name. Private to
// src/stage.

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "stage/Tiled2stage.h"

namespace stage_detail {

// The values of "edge" and "edge2" that outlines use; `Other` is any other
// text that is not empty.
enum class Role : std::uint8_t {
  None,
  Other,
  TopLeftCorner,
  TopRightCorner,
  BottomRightCorner,
  TopRight45,
  BottomLeft45,
  TopLeft45,
  BottomRight45,
  TopRight30,
  BottomLeft30,
  TopLeft30,
  BottomRight30,
  TopRight60,
  BottomLeft60,
  TopLeft60,
  BottomRight60,
};

// "line": which side of a slope is solid.
enum class Line : std::uint8_t { None, Over, Under };

struct TileMarks {
  Role edge = Role::None;
  Role edge2 = Role::None;
  Line line = Line::None;
  int object = 0;
  bool physicsBody = false;

  bool hasRole(Role role) const { return edge == role || edge2 == role; }
};

// A slope's path from its start tile at the top to its end tile at the
// bottom: 1:1, 1:2 or 2:1, falling left or right.
struct SlopeVariant {
  Role start;
  Role end;
  bool leftward;  // falls to the left: starts at the top-right corner
  // How far step k of the path has gone: 2 means k tiles, 1 means ⌊k ÷ 2⌋.
  int columnsPerStep;
  int rowsPerStep;
  bool endInEdge2Too;  // only the 45-degree variants look at "edge2"
  int index;           // its place in the table of variants
};

// The marks of every tile that has properties, by global id, with the map's
// geometry, and the searches for the ends of slopes and rectangles.
//
// A search walks from a start tile until it meets an end tile or the map's
// edge. Done afresh from every start, a map full of unfinished slopes costs
// the cube of its side; so once the searches of one kind on a layer have
// walked over a quarter of the map's tiles, each search
// remembers the answer of every tile it passed (its end lies where theirs
// does), and each tile is worked out once more at most. The real maps'
// searches are a few tiles long and never need the table.
class StageTiles {
 public:
  explicit StageTiles(const engine::TileMap& map);

  const engine::TileMap& map() const { return map_; }
  // Null when the tile doesn't count: id 0, or no property map. Asked for
  // every cell of every layer, so kept inline.
  const TileMarks* marks(std::uint32_t gid) const {
    if (gid == 0 || byGid_.empty()) return nullptr;
    if (dense_.empty()) return sparseMarks(gid);
    const std::uint32_t offset = gid - byGid_.front().first;  // wraps below the first
    if (offset >= dense_.size() || dense_[offset] < 0) return nullptr;
    return &byGid_[static_cast<std::size_t>(dense_[offset])].second;
  }

  // The end tile (column, row) of the slope starting at (x, y), or none.
  std::optional<std::pair<int, int>> slopeEnd(const engine::MapLayer& layer, int x, int y,
                                              const SlopeVariant& variant) const;
  // The first row at or below `row` whose tile in `column` has the role of a
  // bottom-right corner, or -1.
  int bottomRightCornerFrom(const engine::MapLayer& layer, int column, int row) const;
  // After a change of a layer's tiles that could make or unmake an end.
  void forgetSearches(const engine::MapLayer& layer) const;

 private:
  const TileMarks* sparseMarks(std::uint32_t gid) const;

  const engine::TileMap& map_;
  std::vector<std::pair<std::uint32_t, TileMarks>> byGid_;  // sorted by gid
  // Index into byGid_ by gid − the first gid there, or -1, when the ids span
  // a small enough range (they do in every real map).
  std::vector<std::int32_t> dense_;
  // The searches of one kind (a slope variant, or the corners) on a layer:
  // the tiles walked so far and, once that is over the limit, per tile the
  // index of its end tile, -1 for none, stored plus kStored, so that a
  // table is made unknown (0) in one sweep of zeros.
  struct Searches {
    std::uint64_t walked = 0;
    std::vector<std::int32_t> answers;
  };
  static constexpr std::int32_t kUnknown = 0;
  static constexpr std::int32_t kStored = 2;
  static constexpr int kCornerSearch = -1;  // beside the slope variants' indexes
  // The searches of that kind, their table made (of `states` entries) once
  // they have walked enough; until then it stays empty.
  Searches& searches(const engine::MapLayer& layer, int kind, std::size_t states) const;
  mutable std::map<std::pair<const engine::MapLayer*, int>, Searches> searches_;
  mutable std::vector<std::size_t> passed_;  // the tiles one search passed
};

// Tiles read by the stage code so far in this process: the searches for a
// slope's or a corner's end must stay linear in the map's tiles.
inline std::uint64_t tilesReadSoFar = 0;
inline std::uint64_t tilesRead() { return tilesReadSoFar; }

class StageTile {
 public:
  // Made for every tile a search passes, so kept inline.
  StageTile(const StageTiles& tiles, const engine::MapLayer& layer, int x, int y)
      : marks_(tiles.marks(layer.tiles.gidAt(x, y))),
        position_(tiles.map().tilePosition(x, y)),
        tileSize_(tiles.map().tileSize()) {
    ++tilesReadSoFar;
  }

  // A tile counts when its id is not 0 and it has a property map.
  bool counts() const { return marks_ != nullptr; }
  // All empty when the tile doesn't count.
  const TileMarks& marks() const;

  engine::Vec2 position() const { return position_; }  // bottom-left corner
  engine::Vec2 center() const;
  float left() const { return position_.x; }
  float right() const { return position_.x + tileSize_.width; }
  float bottom() const { return position_.y; }
  float top() const { return position_.y + tileSize_.height; }

 private:
  const TileMarks* marks_ = nullptr;
  engine::Vec2 position_;
  engine::Size tileSize_;
};

// The block makers of Tiled2stage, on marks read once per map.
void makeNormalBlock(const StageTiles& tiles, Tiled2stage::BlockList& blocks, const engine::MapLayer& layer, int x,
                     int y);
void makeTriangleBlock(const StageTiles& tiles, Tiled2stage::BlockList& blocks, const engine::MapLayer& layer, int x,
                       int y);
void makeComplexBlock(const StageTiles& tiles, Tiled2stage::BlockList& blocks, const engine::MapLayer& layer, int x,
                      int y);
void makeTextureBlock(const StageTiles& tiles, engine::MapLayer& layer, int x, int y,
                      std::vector<TexturedTileBody>* texturedBodies);

}  // namespace stage_detail
