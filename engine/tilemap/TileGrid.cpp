/*
 * Stores and edits a layer's cells in one row-by-row array that is made only when a change needs
 * it. Single-cell edits go through cell(), which checks the bounds before it makes the array.
 * Edits raise changeCount_, and calls that find nothing to do return before that.
 */
#include "engine/tilemap/TileGrid.h"

#include <algorithm>

namespace engine {

TileGrid::TileGrid(int originX, int originY, int width, int height)
    : originX_(originX), originY_(originY), width_(width), height_(height) {}

void TileGrid::makeCells() {
  if (cells_.empty()) cells_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

// at() returns a reference, so the empty cell must outlive the call.
const TileCell& TileGrid::emptyCell() {
  static const TileCell empty;
  return empty;
}

TileCell* TileGrid::cell(int x, int y) {
  if (!contains(x, y)) return nullptr;
  makeCells();
  // With origin (-16, -16) and width 32, cell (-15, -14) is at 2 * 32 + 1 = 65.
  return &cells_[static_cast<std::size_t>(y - originY_) * width_ + (x - originX_)];
}

void TileGrid::set(int x, int y, TileCell value) {
  if (TileCell* target = cell(x, y)) {
    *target = value;
    ++changeCount_;
  }
}

void TileGrid::fill(const TileChunk& box, std::span<const std::uint32_t> raw) {
  if (box.width <= 0) return;
  // Only whole rows count: 10 ids at width 4 fill 2 rows.
  const int rows = static_cast<int>(std::min<std::size_t>(raw.size() / box.width, box.height > 0 ? box.height : 0));
  // Clipped once per row, so that the inner loop is a plain copy.
  const int left = std::max(box.x, originX_), right = std::min(box.x + box.width, originX_ + width_);
  if (left >= right) return;
  // Returns before makeCells, so an all-empty chunk takes no memory.
  if (std::all_of(raw.begin(), raw.end(), [](std::uint32_t id) { return id == 0; })) return;
  makeCells();
  for (int row = 0; row < rows; ++row) {
    const int y = box.y + row;
    if (y < originY_ || y - originY_ >= height_) continue;
    // Skips the ids left of the grid: a box at x = -2 in a grid starting at 0 skips 2 per row.
    const std::uint32_t* source = raw.data() + static_cast<std::size_t>(row) * box.width + (left - box.x);
    TileCell* target = &cells_[static_cast<std::size_t>(y - originY_) * width_ + (left - originX_)];
    // Empty ids leave the cell alone: chunks that overlap don't erase each other.
    for (int x = left; x < right; ++x, ++source, ++target)
      if (*source != 0) *target = TileCell::fromRaw(*source);
  }
  ++changeCount_;
}

void TileGrid::assignCells(std::vector<TileCell> cells) {
  if (!cells.empty() && cells.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) return;
  if (cells.empty() && cells_.empty()) return;
  cells_ = std::move(cells);
  ++changeCount_;
}

void TileGrid::hide(int x, int y) {
  if (at(x, y).gid == 0 && cells_.empty()) return;  // nothing there to hide
  if (TileCell* target = cell(x, y); target && !target->hidden) {
    target->hidden = true;
    ++changeCount_;
  }
}

void TileGrid::remove(int x, int y) {
  if (cells_.empty()) return;  // nothing there to remove
  // Clearing a cell that is already empty and not hidden doesn't count as a change.
  if (TileCell* target = cell(x, y); target && (target->raw() != 0 || target->hidden)) {
    *target = TileCell{};
    ++changeCount_;
  }
}

}  // namespace engine
