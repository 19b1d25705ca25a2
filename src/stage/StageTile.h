#pragma once
// How the stage code reads the tiles of a layer. The marking properties of
// every tile ("edge", "edge2", "line", "object", "PhysicsBody") are read once
// per map into small values, so that the scan over every cell of the map
// compares numbers instead of looking texts up by name. Private to
// src/stage.

#include <cstdint>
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

// The marks of every tile that has properties, by global id, with the map's
// geometry.
class StageTiles {
 public:
  explicit StageTiles(const engine::TileMap& map);

  const engine::TileMap& map() const { return map_; }
  // Null when the tile doesn't count: id 0, or no property map.
  const TileMarks* marks(std::uint32_t gid) const;

 private:
  const engine::TileMap& map_;
  std::vector<std::pair<std::uint32_t, TileMarks>> byGid_;  // sorted by gid
  // Index into byGid_ by gid − the first gid there, or -1, when the ids span
  // a small enough range (they do in every real map).
  std::vector<std::int32_t> dense_;
};

class StageTile {
 public:
  StageTile(const StageTiles& tiles, const engine::MapLayer& layer, int x, int y);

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
