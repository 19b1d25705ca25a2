#include "stage/StageTile.h"

namespace stage_detail {

StageTile::StageTile(const engine::TileMap& map, const engine::Layer& layer, int x, int y)
    : properties_(map.tileProperties(layer.tiles.gidAt(x, y))),
      position_(map.tilePosition(x, y)),
      tileSize_(map.tileSize()) {}

std::string_view StageTile::text(std::string_view name) const {
  if (!properties_) return {};
  auto found = properties_->find(name);
  return found == properties_->end() ? std::string_view() : std::string_view(found->second.asString());
}

int StageTile::integer(std::string_view name) const {
  if (!properties_) return 0;
  auto found = properties_->find(name);
  return found == properties_->end() ? 0 : found->second.asInt();
}

bool StageTile::flag(std::string_view name) const {
  if (!properties_) return false;
  auto found = properties_->find(name);
  return found != properties_->end() && found->second.asBool();
}

engine::Vec2 StageTile::center() const {
  return {position_.x + tileSize_.width / 2, position_.y + tileSize_.height / 2};
}

}  // namespace stage_detail
