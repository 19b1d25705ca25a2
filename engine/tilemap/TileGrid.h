#pragma once
// The tiles of one tile layer: a rectangle of cells in tile coordinates
// (column from the left, row from the top). A finite layer starts at (0, 0);
// an infinite one covers the bounding box of its chunks, which may start at
// negative coordinates, and remembers the chunks for tools that write them
// back. The cells take room only once a tile is put in: a layer without
// data costs nothing however large it says it is.

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// The top bits of a global tile id as the editor writes it.
namespace tile_flip {
inline constexpr std::uint32_t kHorizontalBit = 0x80000000u;
inline constexpr std::uint32_t kVerticalBit = 0x40000000u;
inline constexpr std::uint32_t kDiagonalBit = 0x20000000u;
inline constexpr std::uint32_t kHexagonalRotationBit = 0x10000000u;
inline constexpr std::uint32_t kAllBits = 0xF0000000u;

// Flags as kept beside the id: the flip bits shifted down by 28.
inline constexpr std::uint8_t kHorizontal = 0x8;
inline constexpr std::uint8_t kVertical = 0x4;
inline constexpr std::uint8_t kDiagonal = 0x2;
inline constexpr std::uint8_t kHexagonalRotation = 0x1;
}  // namespace tile_flip

struct TileCell {
  std::uint32_t gid = 0;    // global id, flip bits masked off; 0 is empty
  std::uint8_t flips = 0;   // tile_flip::kHorizontal | ...
  bool hidden = false;      // the game hid the tile's picture

  static TileCell fromRaw(std::uint32_t raw) {
    return {raw & ~tile_flip::kAllBits, static_cast<std::uint8_t>(raw >> 28), false};
  }
  // The id as the editor writes it, flip bits included.
  std::uint32_t raw() const { return gid | (std::uint32_t{flips} << 28); }
};

struct TileChunk {
  int x = 0, y = 0, width = 0, height = 0;
};

class TileGrid {
 public:
  TileGrid() = default;
  TileGrid(int originX, int originY, int width, int height);

  int originX() const { return originX_; }
  int originY() const { return originY_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const {
    return x >= originX_ && y >= originY_ && x - originX_ < width_ && y - originY_ < height_;
  }

  // An empty cell outside the rectangle.
  const TileCell& at(int x, int y) const {
    if (!contains(x, y) || cells_.empty()) return emptyCell();
    return cells_[static_cast<std::size_t>(y - originY_) * width_ + (x - originX_)];
  }
  std::uint32_t gidAt(int x, int y) const { return at(x, y).gid; }
  void set(int x, int y, TileCell cell);
  // Raw ids (flip bits included) of the rectangle `box`, row by row from its
  // top; the cells of the rectangle that lie outside the grid are skipped.
  void fill(const TileChunk& box, std::span<const std::uint32_t> raw);
  // Every cell at once, row by row: width × height of them, or none for a
  // grid without tiles (a list of another size is ignored).
  void assignCells(std::vector<TileCell> cells);

  // The game's edits: a hidden tile keeps its id; a removed one becomes 0.
  void hide(int x, int y);
  void remove(int x, int y);

  // Counts the changes of cells since the grid was made, so that whatever
  // shows the tiles can tell when to look again.
  std::uint64_t changeCount() const { return changeCount_; }

  // Row by row, width × height of them; none while no tile was put in.
  const std::vector<TileCell>& cells() const { return cells_; }
  // Infinite layers only: the chunks as read, in document order.
  std::vector<TileChunk> chunks;

 private:
  // The cell to change; the cells are made on the first change.
  TileCell* cell(int x, int y);
  void makeCells();
  static const TileCell& emptyCell();

  int originX_ = 0, originY_ = 0, width_ = 0, height_ = 0;
  std::vector<TileCell> cells_;
  std::uint64_t changeCount_ = 0;
};

}  // namespace engine
