// Tile layers in every encoding and compression, infinite maps, flip bits.

#include <gtest/gtest.h>

#include "ReaderFixtures.h"

namespace {

using namespace engine::tile_flip;

// The id is given without its flip bits, which are listed apart as the small flags a cell keeps.
struct ExpectedCell {
  int x, y;
  std::uint32_t gid;
  std::uint8_t flips;
};

// The tiles every encoding fixture holds (write-fixtures.py).
const ExpectedCell kCells[] = {
    {0, 0, 1, 0},  {1, 0, 2, 0}, {2, 0, 0, 0},          {3, 0, 3, 0},
    {4, 0, 9, 0},  {0, 1, 1, kHorizontal},                {1, 1, 2, kVertical},
    {2, 1, 3, kDiagonal},        {3, 1, 4, kHexagonalRotation},
    {4, 1, 9, kHorizontal | kVertical | kDiagonal},       {2, 2, 8, 0},
    {4, 2, 12, 0}, {0, 3, 5, 0}, {4, 3, 12, kHorizontal},
};

// The parameter is the middle of a fixture's file name: "zlib" stands for encoding-zlib.tmx.
class EncodingTest : public testing::TestWithParam<const char*> {};

TEST_P(EncodingTest, DecodesTheSameTiles) {
  const engine::TileMap map = loadReaderFixture(std::string("encoding-") + GetParam() + ".tmx");
  const engine::MapLayer* layer = map.findLayer("tiles", engine::LayerKind::Tiles);
  // A fixture that failed to load arrives as an empty map, so the test has to stop before it uses
  // the layer.
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->tiles.width(), 5);
  EXPECT_EQ(layer->tiles.height(), 4);
  // Only the listed cells are compared; a wrong tile elsewhere in the 5 by 4 layer would go
  // unnoticed.
  for (const ExpectedCell& expected : kCells) {
    const engine::TileCell& cell = layer->tiles.at(expected.x, expected.y);
    EXPECT_EQ(cell.gid, expected.gid) << expected.x << ", " << expected.y;
    EXPECT_EQ(cell.flips, expected.flips) << expected.x << ", " << expected.y;
  }
  // Checks the way back as well: raw() has to join id 9 and its three flips into the single number
  // a map file stores.
  EXPECT_EQ(layer->tiles.at(4, 1).raw(), kHorizontalBit | kVerticalBit | kDiagonalBit | 9u);
}

// Without a name function the tests are numbered in this order from 0, so a failure in number 3 is
// zlib.
INSTANTIATE_TEST_SUITE_P(Encodings, EncodingTest, testing::Values("csv", "xml", "base64", "zlib", "gzip", "zstd"));

// CSV as editors and hands write it: line ends and spaces anywhere, long
// runs of empty tiles broken at any place. Every layout holds the ids
// 0 0 0 0 0 1 0 0 0 0 0 0 2 (13 tiles).
TEST(CsvLayers, ReadTheSameWhereverLinesBreak) {
  const char* const layouts[] = {
      "0,0,0,0,0,1,0,0,0,0,0,0,2",
      "0,0,0,0,\n0,1,0,0,\n0,0,0,0,\n2",
      "\n0,0,0,0,0,\n1,0,0,0,0,0,0,\n2\n",
      "0,0,0,0,0,1,0,0,0,0,0,0,\n2\n\n",
      "0 ,0,0,0,0, 1 ,0,0,0,0,0,0 , 2 ",
      "0,0,0,0,\r\n0,1,0,0,0,0,0,0,2",
  };
  for (const char* csv : layouts) {
    // PrintToString shows line ends as escapes, so the failing layout can be recognised in the
    // output.
    SCOPED_TRACE(testing::PrintToString(csv));
    const std::string text = std::string(R"(<map width="13" height="1" tilewidth="8" tileheight="8">)"
                                         R"(<tileset firstgid="1" name="t" tilewidth="8" tileheight="8" tilecount="2"/>)"
                                         R"(<layer name="l" width="13" height="1"><data encoding="csv">)") +
                             csv + "</data></layer></map>";
    const engine::TileMapLoadResult loaded = engine::loadTileMapText(text, ".");
    ASSERT_TRUE(loaded) << loaded.error.message;
    const engine::TileGrid& grid = loaded.map->findLayer("l", engine::LayerKind::Tiles)->tiles;
    // Id 1 belongs at column 5 and id 2 at column 12. A run of zeros counted one too long or too
    // short would shift them.
    for (int x = 0; x < 13; ++x) EXPECT_EQ(grid.gidAt(x, 0), x == 5 ? 1u : x == 12 ? 2u : 0u) << x;
  }
}

TEST(CsvLayers, CountRunsOfEmptyTilesExactly) {
  // The layer needs 13 entries. One comma may follow the last entry, but a second one begins a
  // fourteenth. Too few entries are reported with the number found, and a bad one with its place
  // counted from 1, even in the middle of a run of zeros.
  const std::pair<const char*, const char*> cases[] = {
      {"0,0,0,0,0,0,0,0,0,0,0,0,0,0", "more tiles"},
      {"0,0,0,0,0,0,0,0,0,0,0,0,0,,", "more tiles"},
      {"0,0,0,0,0,0,0,0,0,0,0,0,", "holds 12 tiles"},
      {"0,0,0,0,0,0,0,0,", "holds 8 tiles"},
      {"0,0,0,0,x,0,0,0,0,0,0,0,0", "entry 5"},
  };
  for (const auto& [csv, fragment] : cases) {
    SCOPED_TRACE(csv);
    // No tileset is needed, as the only ids here are 0, which means no tile.
    const std::string text = std::string(R"(<map width="13" height="1" tilewidth="8" tileheight="8">)"
                                         R"(<layer name="l" width="13" height="1"><data encoding="csv">)") +
                             csv + "</data></layer></map>";
    const engine::TileMapLoadResult loaded = engine::loadTileMapText(text, ".");
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error.message.find(fragment), std::string::npos) << loaded.error.message;
  }
  // A comma after the last entry is allowed, as it always was.
  const engine::TileMapLoadResult empty = engine::loadTileMapText(
      R"(<map width="13" height="1" tilewidth="8" tileheight="8"><layer name="l" width="13" height="1">)"
      R"(<data encoding="csv">0,0,0,0,0,0,0,0,0,0,0,0,0,</data></layer></map>)",
      ".");
  ASSERT_TRUE(empty) << empty.error.message;
  EXPECT_TRUE(empty.map->findLayer("l", engine::LayerKind::Tiles)->tiles.cells().empty()) << "no tile: no cells";
}

// Both layers hold the same tiles at the same places, so one set of checks serves for the two.
// Coordinates are those of the map and may be negative.
TEST(InfiniteMap, ChunksLandAtTheirPlaces) {
  const engine::TileMap map = loadReaderFixture("infinite.tmx");
  EXPECT_TRUE(map.infinite);
  for (const char* name : {"ground", "deco"}) {
    SCOPED_TRACE(name);
    const engine::MapLayer* layer = map.findLayer(name, engine::LayerKind::Tiles);
    ASSERT_NE(layer, nullptr);
    const engine::TileGrid& grid = layer->tiles;
    EXPECT_EQ(grid.originX(), -16);
    EXPECT_EQ(grid.originY(), -16);
    // The size is that of the box around both chunks: columns -16 to 31 and rows -16 to 15. Much
    // of that box belongs to no chunk, such as (0, 0), and reads as 0.
    EXPECT_EQ(grid.width(), 48);
    EXPECT_EQ(grid.height(), 32);
    // Stops on a wrong count, because the next line reads the second chunk.
    ASSERT_EQ(grid.chunks.size(), 2u);
    EXPECT_EQ(grid.chunks[1].x, 16);
    EXPECT_EQ(grid.gidAt(-16, -16), 1u);
    EXPECT_EQ(grid.at(-1, -1).gid, 2u);
    EXPECT_EQ(grid.at(-1, -1).flips, kHorizontal);
    EXPECT_EQ(grid.gidAt(17, 1), 9u);
    EXPECT_EQ(grid.at(18, 2).flips, kVertical);
    EXPECT_EQ(grid.gidAt(0, 0), 0u) << "between the chunks";
    EXPECT_EQ(grid.gidAt(100, 100), 0u) << "outside every chunk";
  }
  const engine::MapLayer* ground = map.findLayer("ground", engine::LayerKind::Tiles);
  EXPECT_EQ(ground->offset, engine::Vec2(4, -8));
  EXPECT_FLOAT_EQ(map.findLayer("deco", engine::LayerKind::Tiles)->opacity, 0.25f);
}

TEST(TileGrid, HideKeepsTheIdRemoveClearsIt) {
  engine::TileGrid grid(0, 0, 3, 2);
  // fromRaw splits the number into the flip and the id, which is why the checks below see a plain
  // 7.
  grid.set(1, 1, engine::TileCell::fromRaw(kVerticalBit | 7));
  grid.hide(1, 1);
  EXPECT_TRUE(grid.at(1, 1).hidden);
  EXPECT_EQ(grid.gidAt(1, 1), 7u);
  grid.remove(1, 1);
  EXPECT_EQ(grid.gidAt(1, 1), 0u);
  grid.set(5, 5, engine::TileCell{3, 0, false});  // outside: ignored
  // Hiding outside the grid must be harmless too, with a negative column as the case that a check
  // of the upper bound alone would miss.
  grid.hide(-1, 0);
  EXPECT_EQ(grid.gidAt(5, 5), 0u);
}

}  // namespace
