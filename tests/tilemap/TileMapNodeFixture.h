#pragma once
// The drawing node's fixtures and the edits the game makes to its map.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/tilemap/TileMapNode.h"

namespace tilemap_test {

// A node for a map of tests/tilemap/fixtures; images are looked for under
// `imageFolder`. Null (with a test failure) when the map doesn't load.
engine::Ref<engine::TileMapNode> drawingNode(const std::string& fixture, const std::string& imageFolder);

void removeTile(engine::TileMapNode& node, std::string_view layer, int x, int y);
void hideTile(engine::TileMapNode& node, std::string_view layer, int x, int y);
void setTile(engine::TileMapNode& node, std::string_view layer, int x, int y, std::uint32_t rawGid);

}  // namespace tilemap_test
