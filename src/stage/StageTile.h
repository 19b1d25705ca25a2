#pragma once
// How the stage code reads one tile of a layer: whether it counts, its
// centre in map coordinates, and its marking properties. Private to
// src/stage.

#include <string>
#include <string_view>

#include "engine/tilemap/TileMap.h"

namespace stage_detail {

class StageTile {
 public:
  StageTile(const engine::TileMap& map, const engine::Layer& layer, int x, int y);

  // A tile counts when its id is not 0 and it has a property map.
  bool counts() const { return properties_ != nullptr; }
  std::string_view text(std::string_view name) const;
  int integer(std::string_view name) const;
  bool flag(std::string_view name) const;
  // Either of the two role properties, "edge" and "edge2".
  bool hasRole(std::string_view role) const { return text("edge") == role || text("edge2") == role; }

  engine::Vec2 position() const { return position_; }  // bottom-left corner
  engine::Vec2 center() const;
  float left() const { return position_.x; }
  float right() const { return position_.x + tileSize_.width; }
  float bottom() const { return position_.y; }
  float top() const { return position_.y + tileSize_.height; }

 private:
  const engine::PropertyMap* properties_ = nullptr;
  engine::Vec2 position_;
  engine::Size tileSize_;
};

}  // namespace stage_detail
