#pragma once
// Turns the text of a <data> or <chunk> element into raw global tile ids.
// Compressed data is inflated only up to the size the layer needs, so a
// small document can't expand into gigabytes.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/tilemap/TileMapLoader.h"

namespace engine::tilemap_detail {

struct DecodedLayerData {
  std::vector<std::uint32_t> gids;  // raw, flip bits included
  TileMapError error;
};

// `encoding` is "csv" or "base64"; `compression` is empty, "zlib", "gzip"
// or "zstd". Exactly `expectedCount` ids must come out.
DecodedLayerData decodeLayerData(std::string_view text, std::string_view encoding,
                                 std::string_view compression, std::size_t expectedCount);

}  // namespace engine::tilemap_detail
