/*
 * Reads the tiles' custom properties once into marks by gid, then answers searches along a layer:
 * where a slope's path ends, and in which row a column has its bottom right corner. Searches walk
 * tile by tile at first; when those of one layer and kind have walked too many tiles, they begin
 * to store answers and reuse them. The search methods are const but share the store and the
 * scratch list passed_, so two searches can't run at the same time on one object.
 */
#include "stage/StageTile.h"

#include <algorithm>
#include <array>

namespace stage_detail {
namespace {

constexpr std::array<std::pair<std::string_view, Role>, 15> kRoleNames = {{
    {"TOP_LEFT_CORNER", Role::TopLeftCorner},
    {"TOP_RIGHT_CORNER", Role::TopRightCorner},
    {"BOTTOM_RIGHT_CORNER", Role::BottomRightCorner},
    {"TOP_RIGHT_45", Role::TopRight45},
    {"BOTTOM_LEFT_45", Role::BottomLeft45},
    {"TOP_LEFT_45", Role::TopLeft45},
    {"BOTTOM_RIGHT_45", Role::BottomRight45},
    {"TOP_RIGHT_30", Role::TopRight30},
    {"BOTTOM_LEFT_30", Role::BottomLeft30},
    {"TOP_LEFT_30", Role::TopLeft30},
    {"BOTTOM_RIGHT_30", Role::BottomRight30},
    {"TOP_RIGHT_60", Role::TopRight60},
    {"BOTTOM_LEFT_60", Role::BottomLeft60},
    {"TOP_LEFT_60", Role::TopLeft60},
    {"BOTTOM_RIGHT_60", Role::BottomRight60},
}};

// An empty value means no role, while an unknown name becomes Other, so a tile with a misspelt
// role still differs from one without any.
Role roleOf(const engine::PropertyValue& value) {
  if (value.asString().empty()) return Role::None;
  for (const auto& [text, role] : kRoleNames)
    if (value.asString() == text) return role;
  return Role::Other;
}

// One pass over a tile's few properties rather than a search for each name.
TileMarks marksOf(const engine::PropertyMap& properties) {
  TileMarks marks;
  for (const auto& [name, value] : properties) {
    if (name == "edge") marks.edge = roleOf(value);
    else if (name == "edge2") marks.edge2 = roleOf(value);
    else if (name == "line")
      marks.line = value.asString() == "OVER" ? Line::Over : value.asString() == "UNDER" ? Line::Under : Line::None;
    else if (name == "object") marks.object = value.asInt();
    else if (name == "PhysicsBody") marks.physicsBody = value.asBool();
  }
  return marks;
}

bool gidBefore(const std::pair<std::uint32_t, TileMarks>& entry, std::uint32_t gid) { return entry.first < gid; }

}  // namespace

StageTiles::StageTiles(const engine::TileMap& map) : map_(map) {
  for (const engine::Tileset& tileset : map.tilesets)
    for (const engine::TilesetTile& tile : tileset.tiles) {
      // Tile ids count from 0 within their tileset: first gid 101 and id 5 make gid 106.
      const std::uint32_t gid = tileset.firstGid + static_cast<std::uint32_t>(tile.id);
      // The map's own lookup decides which tiles count, duplicates included.
      if (const engine::PropertyMap* properties = map.tileProperties(gid)) byGid_.emplace_back(gid, marksOf(*properties));
    }
  // std::unique drops only neighbours, so equal gids must be sorted together first. Their marks
  // come from the same lookup, so it doesn't matter which one stays.
  std::sort(byGid_.begin(), byGid_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  byGid_.erase(std::unique(byGid_.begin(), byGid_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               byGid_.end());
  constexpr std::uint32_t kDenseLimit = 1u << 16;
  if (!byGid_.empty() && byGid_.back().first - byGid_.front().first < kDenseLimit) {
    // One slot for every gid from the lowest to the highest, holding an index into byGid_, or -1
    // for no marks: gids 5 and 9 give 0, -1, -1, -1, 1. A wider spread of gids builds no table.
    dense_.assign(byGid_.back().first - byGid_.front().first + 1, -1);
    for (std::size_t i = 0; i < byGid_.size(); ++i)
      dense_[byGid_[i].first - byGid_.front().first] = static_cast<std::int32_t>(i);
  }
}

// The binary search relies on byGid_ being sorted by gid.
const TileMarks* StageTiles::sparseMarks(std::uint32_t gid) const {
  auto found = std::lower_bound(byGid_.begin(), byGid_.end(), gid, gidBefore);
  return found != byGid_.end() && found->first == gid ? &found->second : nullptr;
}

// Searches are told apart by the layer's address, so a layer must stay where it is between calls.
// For a map of 100 by 40 tiles the limit is 1000 + 140 = 1140 tiles walked; the first search after
// that gets a table of `states` unknown answers.
StageTiles::Searches& StageTiles::searches(const engine::MapLayer& layer, int kind, std::size_t states) const {
  Searches& found = searches_[{&layer, kind}];
  // A quarter of the tiles: far more than the real maps' searches walk, and
  // still linear in the map.
  const std::uint64_t limit = static_cast<std::uint64_t>(map_.width) * static_cast<std::uint64_t>(map_.height) / 4 +
                              static_cast<std::uint64_t>(map_.width) + static_cast<std::uint64_t>(map_.height);
  if (found.walked > limit && found.answers.empty()) found.answers.resize(states, kUnknown);
  return found;
}

std::optional<std::pair<int, int>> StageTiles::slopeEnd(const engine::MapLayer& layer, int x, int y,
                                                        const SlopeVariant& variant) const {
  const int width = map_.width, height = map_.height;
  if (width <= 0 || height <= 0) return std::nullopt;
  // Two entries per tile: the path's next step depends on whether it is at
  // an even or an odd step.
  Searches& searches = this->searches(layer, variant.index, 2 * static_cast<std::size_t>(width) * height);
  std::vector<std::int32_t>* const answers = searches.answers.empty() ? nullptr : &searches.answers;
  std::vector<std::size_t>& passed = passed_;
  passed.clear();
  std::uint64_t walked = 0;
  int column = x, row = y, odd = 0;
  std::int32_t answer = -1;
  for (;;) {
    // Leftward paths stop before column 0, as the designers' maps expect.
    if (variant.leftward ? !(column > 0 && row < height) : !(row < height && column < width)) break;
    if (answers) {
      // Even steps fill the first half of the table and odd steps the second.
      const std::size_t state = (static_cast<std::size_t>(odd) * height + row) * width + column;
      if ((*answers)[state] != kUnknown) {
        // Stored answers are shifted by kStored, so that a path known to have no end (-1) isn't
        // taken for kUnknown.
        answer = (*answers)[state] - kStored;
        break;
      }
      passed.push_back(state);
    }
    ++walked;
    const StageTile tile(*this, layer, column, row);
    if (tile.counts() &&
        (tile.marks().edge == variant.end || (variant.endInEdge2Too && tile.marks().edge2 == variant.end))) {
      // Packs the tile into one number: in a map 20 wide, column 7 of row 3 is 67, and the return
      // splits it again by remainder and division.
      answer = row * width + column;
      break;
    }
    // A 1:2 slope alternates a sideways step with a diagonal one: leftward from (5, 3) it visits
    // (4, 3), (3, 4), (2, 4), (1, 5). A 2:1 slope alternates straight down with diagonal, and 1:1
    // is diagonal throughout.
    const int columns = odd ? 1 : variant.columnsPerStep == 2, rows = odd ? 1 : variant.rowsPerStep == 2;
    column += variant.leftward ? -columns : columns;
    row += rows;
    odd ^= 1;
  }
  searches.walked += walked;
  if (answers)
    for (std::size_t state : passed) (*answers)[state] = answer + kStored;
  if (answer < 0) return std::nullopt;
  return std::pair{answer % width, answer / width};
}

// Returns the row of the first such corner at or below the given tile, or -1 when there is none or
// the tile lies outside the map. All tiles passed on the way share that answer, so one walk fills
// in the column down to where it stopped.
int StageTiles::bottomRightCornerFrom(const engine::MapLayer& layer, int column, int row) const {
  const int width = map_.width, height = map_.height;
  if (column < 0 || column >= width || row < 0 || row >= height) return -1;
  Searches& searches = this->searches(layer, kCornerSearch, static_cast<std::size_t>(width) * height);
  std::vector<std::int32_t>* const answers = searches.answers.empty() ? nullptr : &searches.answers;
  std::vector<std::size_t>& passed = passed_;
  passed.clear();
  std::int32_t answer = -1;
  std::uint64_t walked = 0;
  for (int y = row; y < height; ++y) {
    const std::size_t state = static_cast<std::size_t>(y) * width + column;
    if (answers) {
      if ((*answers)[state] != kUnknown) {
        answer = (*answers)[state] - kStored;
        break;
      }
      passed.push_back(state);
    }
    ++walked;
    const TileMarks* tile = marks(layer.tiles.gidAt(column, y));
    if (tile && tile->hasRole(Role::BottomRightCorner)) {
      answer = y;
      break;
    }
  }
  tilesReadSoFar += walked;
  searches.walked += walked;
  if (answers)
    for (std::size_t state : passed) (*answers)[state] = answer + kStored;
  return answer;
}

// Stored answers hold only while the layer's tiles stay as they were when searched.
void StageTiles::forgetSearches(const engine::MapLayer& layer) const {
  // What they walked still counts, so that forgetting never makes them
  // cost more than linear again.
  for (auto& [key, searches] : searches_)
    if (key.first == &layer) searches.answers.clear();
}

// A tile without marks gets one shared set of defaults, so callers needn't check for null.
const TileMarks& StageTile::marks() const {
  static const TileMarks none;
  return marks_ ? *marks_ : none;
}

engine::Vec2 StageTile::center() const {
  return {position_.x + tileSize_.width / 2, position_.y + tileSize_.height / 2};
}

}  // namespace stage_detail
