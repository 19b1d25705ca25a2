/*
 * Turns a fixture map into a drawing node and changes single cells of the map that node holds,
 * looked up by layer name, so that tests can check whether the drawing follows.
 */
#include "TileMapNodeFixture.h"

#include "ReaderFixtures.h"

namespace tilemap_test {
namespace {

engine::TileGrid& grid(engine::TileMapNode& node, std::string_view layer) {
  engine::MapLayer* found = node.map().findLayer(layer, engine::LayerKind::Tiles);
  EXPECT_NE(found, nullptr) << layer;
  // An unknown layer only records a failure, so the edit that follows still needs a grid, one that
  // outlives this call.
  static engine::TileGrid none;
  return found ? found->tiles : none;
}

}  // namespace

engine::Ref<engine::TileMapNode> drawingNode(const std::string& fixture, const std::string& imageFolder) {
  engine::TileMapLoadResult loaded = engine::loadTileMapFile(readerFixtureFolder() + "/" + fixture);
  EXPECT_TRUE(loaded) << fixture << ": " << loaded.error.message;
  if (!loaded) return nullptr;
  return engine::TileMapNode::create(std::move(*loaded.map), imageFolder);
}

void removeTile(engine::TileMapNode& node, std::string_view layer, int x, int y) { grid(node, layer).remove(x, y); }
void hideTile(engine::TileMapNode& node, std::string_view layer, int x, int y) { grid(node, layer).hide(x, y); }
void setTile(engine::TileMapNode& node, std::string_view layer, int x, int y, std::uint32_t rawGid) {
  grid(node, layer).set(x, y, engine::TileCell::fromRaw(rawGid));
}

}  // namespace tilemap_test
