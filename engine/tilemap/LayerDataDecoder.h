#pragma once
// Turns the text of a <data> or <chunk> element into raw global tile ids.
// Compressed data is inflated only up to the size the layer needs, so a
// small document can't expand into gigabytes.
//
// The decoder writes into buffers that it keeps from layer to layer, so
// that once they have grown a layer costs no allocation at all: compressed
// data inflates straight into the ids.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tilemap/TileGrid.h"
#include "engine/tilemap/TileMapLoader.h"

namespace engine::tilemap_detail {

class LayerDataDecoder {
 public:
  // `encoding` is "csv" or "base64"; `compression` is empty, "zlib", "gzip"
  // or "zstd". Exactly `expectedCount` ids must come out. The ids (flip
  // bits included) stay valid until the next call; nothing, with the
  // reason in `error`, when the data is bad.
  std::optional<std::span<const std::uint32_t>> decode(std::string_view text, std::string_view encoding,
                                                       std::string_view compression, std::size_t expectedCount,
                                                       TileMapError& error);
  // The same for a whole layer, straight into its cells (row by row, as
  // TileGrid keeps them): CSV needs no id buffer at all. Nothing when the
  // data is bad; no cells when every id is 0.
  std::optional<std::vector<TileCell>> decodeCells(std::string_view text, std::string_view encoding,
                                                   std::string_view compression, std::size_t expectedCount,
                                                   TileMapError& error);
  // The smallest and largest id (flip bits off) that is not 0, of the last
  // decodeCells; smallest > largest when every id was 0.
  std::uint32_t smallestGid() const { return smallest_; }
  std::uint32_t largestGid() const { return largest_; }

 private:
  template <class Id>
  bool decodeCsv(std::string_view text, Id* out, std::size_t expectedCount, TileMapError& error);
  bool decodeBinary(std::string_view text, std::string_view compression, std::size_t expectedCount,
                    TileMapError& error);

  std::uint32_t smallest_ = 1, largest_ = 0;
  bool anyTile_ = false;  // of the last decoding
  std::vector<std::uint32_t> ids_;
  std::string bytes_;  // base64-decoded data
};

}  // namespace engine::tilemap_detail
