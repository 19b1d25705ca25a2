#include "engine/tilemap/TileGrid.h"

namespace engine {

TileGrid::TileGrid(int originX, int originY, int width, int height)
    : originX_(originX), originY_(originY), width_(width), height_(height),
      cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

bool TileGrid::contains(int x, int y) const {
  return x >= originX_ && y >= originY_ && x - originX_ < width_ && y - originY_ < height_;
}

const TileCell& TileGrid::at(int x, int y) const {
  static const TileCell empty;
  if (!contains(x, y)) return empty;
  return cells_[static_cast<std::size_t>(y - originY_) * width_ + (x - originX_)];
}

void TileGrid::set(int x, int y, TileCell cell) {
  if (!contains(x, y)) return;
  cells_[static_cast<std::size_t>(y - originY_) * width_ + (x - originX_)] = cell;
}

void TileGrid::hide(int x, int y) {
  if (!contains(x, y)) return;
  cells_[static_cast<std::size_t>(y - originY_) * width_ + (x - originX_)].hidden = true;
}

void TileGrid::remove(int x, int y) { set(x, y, TileCell{}); }

}  // namespace engine
