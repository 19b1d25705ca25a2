// The blocks of the stage maps: rectangles, slopes, octagons, diamonds and
// object-layer blocks, one small fixture per case.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "StageFixtures.h"
#include "engine/tilemap/TileMapLoader.h"
#include "stage/StageTile.h"
#include "stage/Tiled2stage.h"

namespace {

using Point = DataManager::Point;

struct ExpectedBlock {
  DataManager::Object type;
  std::vector<Point> vertices;
};

struct BlockCase {
  const char* fixture;
  std::vector<ExpectedBlock> blocks;
};

void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.fixture; }

constexpr auto kCrushable = DataManager::kObjectSliceableCrushableBlock;
constexpr auto kSliceable = DataManager::kObjectSliceableBlock;
constexpr auto kUnsliceable = DataManager::kObjectUnSliceableBlock;
constexpr auto kNoKind = DataManager::Object{};

const BlockCase kCases[] = {
    // A rectangle from (2, 3) to (4, 5) on a 10 x 8 map of 40-point tiles.
    {"rectangle", {{kCrushable, {{80, 200}, {200, 200}, {200, 80}, {80, 80}}}}},
    // One tile high: the top-right tile is also the bottom-right one.
    {"one-tile-high", {{kSliceable, {{40, 280}, {160, 280}, {160, 240}, {40, 240}}}}},
    {"floor-object", {{DataManager::kObjectFloor, {{0, 20}, {400, 20}, {400, 0}, {0, 0}}}}},
    {"empty", {}},
    // An "object" value without a kind keeps the block, with kind 0.
    {"no-kind", {{kNoKind, {{40, 280}, {160, 280}, {160, 240}, {40, 240}}}}},
    // Tile blocks row by row from the top, then walls, then floors.
    {"creation-order",
     {{kSliceable, {{240, 280}, {320, 280}, {320, 240}, {240, 240}}},
      {kCrushable, {{40, 240}, {120, 240}, {120, 200}, {40, 200}}},
      {DataManager::kObjectWall, {{0, 320}, {20, 320}, {20, 20}, {0, 20}}},
      {DataManager::kObjectWall, {{380, 320}, {400, 320}, {400, 20}, {380, 20}}},
      {DataManager::kObjectFloor, {{0, 20}, {400, 20}, {400, 0}, {0, 0}}}}},
    // Corners without partners are left out instead of reaching the world
    // as a point or a segment.
    {"unfinished-outlines", {}},
    {"slope-45-under", {{kSliceable, {{240, 240}, {240, 200}, {200, 200}}}}},
    {"slope-45-over", {{kSliceable, {{240, 240}, {200, 200}, {200, 240}}}}},
    {"slope-30-right", {{kCrushable, {{80, 280}, {240, 200}, {80, 200}}}}},
    {"slope-60-left", {{kUnsliceable, {{280, 320}, {200, 160}, {200, 320}}}}},
    {"slope-45-right-textured", {{kSliceable, {{80, 280}, {160, 280}, {160, 200}}}}},
    {"slope-45-first-column", {}},
    // The end tile lies left of the start in the same row, so it has been
    // read already; the triangle must still pair with it, not with the
    // decoy end tile further down the path.
    {"slope-30-one-row-left", {{kCrushable, {{200, 240}, {200, 200}, {120, 200}}}}},
    // An end tile whose "line" is neither OVER nor UNDER gives no block.
    {"slope-end-bad-line", {}},
    {"octagon",
     {{kCrushable,
       {{40, 140}, {57.57f, 182.43f}, {100, 200}, {142.43f, 182.43f}, {160, 140}, {142.43f, 97.57f}, {100, 80},
        {57.57f, 97.57f}}}}},
    {"diamond", {{kCrushable, {{200, 240}, {280, 160}, {200, 80}, {120, 160}}}}},
    {"layers-removed",
     {{kCrushable, {{40, 280}, {120, 280}, {120, 240}, {40, 240}}},
      {kCrushable, {{280, 240}, {360, 160}, {280, 80}, {200, 160}}},
      {kCrushable, {{240, 120}, {240, 40}, {160, 40}}}}},
};

class BlockDataTest : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockDataTest, ProducesTheOutlines) {
  const BlockCase& c = GetParam();
  engine::TileMap map = loadStageFixture(c.fixture);
  const Tiled2stage::BlockList blocks = Tiled2stage::makeBlockData(map);
  ASSERT_EQ(blocks.size(), c.blocks.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    SCOPED_TRACE("block " + std::to_string(b));
    EXPECT_EQ(blocks[b].type, c.blocks[b].type);
    ASSERT_EQ(blocks[b].vertices.size(), c.blocks[b].vertices.size());
    ASSERT_EQ(blocks[b].localVertices.size(), blocks[b].vertices.size());
    for (std::size_t v = 0; v < blocks[b].vertices.size(); ++v) {
      EXPECT_NEAR(blocks[b].vertices[v].x, c.blocks[b].vertices[v].x, 0.01) << "vertex " << v;
      EXPECT_NEAR(blocks[b].vertices[v].y, c.blocks[b].vertices[v].y, 0.01) << "vertex " << v;
      const Point fromCentre = blocks[b].vertices[v] - blocks[b].center;
      EXPECT_NEAR(blocks[b].localVertices[v].x, fromCentre.x, 0.01);
      EXPECT_NEAR(blocks[b].localVertices[v].y, fromCentre.y, 0.01);
    }
    // Clockwise with y upwards: the signed area is negative.
    double twiceArea = 0;
    const auto& vs = blocks[b].vertices;
    for (std::size_t v = 0; v < vs.size(); ++v) twiceArea += vs[v].cross(vs[(v + 1) % vs.size()]);
    EXPECT_LT(twiceArea, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BlockDataTest, testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name = info.param.fixture;
                           std::erase(name, '-');
                           return name;
                         });

TEST(BlockData, RectangleCentreAndLocalVertices) {
  engine::TileMap map = loadStageFixture("rectangle");
  const auto blocks = Tiled2stage::makeBlockData(map);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].center, Point(140, 140));
  EXPECT_EQ(blocks[0].localVertices, (std::vector<Point>{{-60, 60}, {60, 60}, {60, -60}, {-60, -60}}));
}

struct CentreCase {
  const char* fixture;
  Point center;
};

TEST(BlockData, CentresOfObjectOctagonAndDiamond) {
  // The octagon's centre is the middle of its diameter, the diamond's lies
  // under its top corner.
  const CentreCase cases[] = {{"floor-object", {200, 10}}, {"octagon", {100, 140}}, {"diamond", {200, 160}}};
  for (const CentreCase& c : cases) {
    engine::TileMap map = loadStageFixture(c.fixture);
    const auto blocks = Tiled2stage::makeBlockData(map);
    ASSERT_EQ(blocks.size(), 1u) << c.fixture;
    EXPECT_EQ(blocks[0].center, c.center) << c.fixture;
  }
}

TEST(BlockData, BlockAndComplexTilesLeaveTheMapTexturedOnesStay) {
  engine::TileMap map = loadStageFixture("layers-removed");
  std::vector<TexturedTileBody> bodies;
  Tiled2stage::makeBlockData(map, &bodies);
  const engine::MapLayer* block = map.findLayer("block", engine::LayerKind::Tiles);
  const engine::MapLayer* complex = map.findLayer("complexBlock", engine::LayerKind::Tiles);
  const engine::MapLayer* texture = map.findLayer("textureBlock", engine::LayerKind::Tiles);
  ASSERT_TRUE(block && complex && texture);
  for (const engine::TileCell& cell : block->tiles.cells()) EXPECT_EQ(cell.gid, 0u);
  for (const engine::TileCell& cell : complex->tiles.cells()) EXPECT_EQ(cell.gid, 0u);
  EXPECT_EQ(texture->tiles.gidAt(0, 6), 18u) << "a PhysicsBody tile stays";
  EXPECT_EQ(texture->tiles.gidAt(1, 6), 0u) << "a plain textured tile goes";
  EXPECT_EQ(texture->tiles.gidAt(5, 5), 12u) << "slope tiles stay";
  EXPECT_EQ(texture->tiles.gidAt(4, 6), 13u);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].column, 0);
  EXPECT_EQ(bodies[0].row, 6);
  EXPECT_EQ(bodies[0].position, Point(0, 40));
  EXPECT_EQ(bodies[0].size, engine::Size(40, 40));
  EXPECT_EQ(bodies[0].capsuleSize, engine::Size(41, 41));
}

TEST(BlockData, TopRightCornerWithNoBlockBeforeItIsIgnored) {
  const engine::TileMapLoadResult loaded = engine::loadTileMapText(
      R"(<map width="4" height="2" tilewidth="40" tileheight="40">
           <tileset firstgid="1" source="stage-tiles.tsx"/>
           <layer name="block" width="4" height="2"><data encoding="csv">2,0,0,0,3,0,0,0</data></layer>
         </map>)",
      std::string(CLEAVIX_SOURCE_DIR) + "/tests/stage/fixtures");
  ASSERT_TRUE(loaded) << loaded.error.message;
  engine::TileMap map = *loaded.map;
  EXPECT_TRUE(Tiled2stage::makeBlockData(map).empty());
}

struct KindCase {
  int value;
  DataManager::Object kind;
};

TEST(SetBlockType, MapsTheObjectProperty) {
  const KindCase cases[] = {{1, kCrushable},
                            {2, kSliceable},
                            {3, kUnsliceable},
                            {4, DataManager::kObjectFloor},
                            {5, kNoKind},
                            {6, DataManager::kObjectWall},
                            {0, kNoKind},
                            {7, kNoKind},
                            {-1, kNoKind}};
  for (const KindCase& c : cases) EXPECT_EQ(setBlockType(c.value), c.kind) << c.value;
}

TEST(RotateVec2, TurnsAnticlockwise) {
  const Point turned = rotateVec2({1, 0}, engine::kPi / 2);
  EXPECT_NEAR(turned.x, 0, 1e-6);
  EXPECT_NEAR(turned.y, 1, 1e-6);
  const Point back = rotateVec2({2, 3}, -engine::kPi);
  EXPECT_NEAR(back.x, -2, 1e-5);
  EXPECT_NEAR(back.y, -3, 1e-5);
}

TEST(SwapInt, ExchangesTheValues) {
  int a = 3, b = -7;
  swapInt(&a, &b);
  EXPECT_EQ(a, -7);
  EXPECT_EQ(b, 3);
}

TEST(CalcLocalVertices, CentreIsTheMeanOfTheCorners) {
  DataManager::block block;
  block.vertices = {{0, 3}, {3, 3}, {0, 0}};
  const DataManager::block done = calcLocalVertices(block);
  EXPECT_EQ(done.center, Point(1, 2));
  EXPECT_EQ(done.localVertices, (std::vector<Point>{{-1, 1}, {2, 1}, {-1, -2}}));
  EXPECT_EQ(done.vertices, block.vertices);
}

}  // namespace

namespace {

// A square map whose "block" layer is full of one marked tile.
engine::TileMap mapFullOf(int side, const std::string& properties) {
  std::string csv;
  for (int i = 0; i < side * side; ++i) csv += i ? ",1" : "1";
  const std::string text = R"(<map width=")" + std::to_string(side) + R"(" height=")" + std::to_string(side) +
                           R"(" tilewidth="40" tileheight="40">)"
                           R"(<tileset firstgid="1" name="t" tilewidth="40" tileheight="40" tilecount="1" columns="1">)"
                           R"(<tile id="0"><properties>)" + properties + R"(</properties></tile></tileset>)"
                           R"(<layer name="block" width=")" + std::to_string(side) + R"(" height=")" +
                           std::to_string(side) + R"("><data encoding="csv">)" + csv + "</data></layer></map>";
  engine::TileMapLoadResult loaded = engine::loadTileMapText(text, ".");
  EXPECT_TRUE(loaded) << loaded.error.message;
  return loaded ? std::move(*loaded.map) : engine::TileMap{};
}

// Slopes and corners whose end never comes: each search used to walk to the
// map's edge from every start tile, so the work grew with the cube of the
// map's side. It must stay within a few reads of each tile.
TEST(BlockData, SearchesForEndsReadEachTileAFewTimesOnly) {
  constexpr int kSide = 160;
  const std::pair<const char*, std::string> cases[] = {
      {"unfinished 30-degree slopes",
       R"(<property name="edge" value="TOP_RIGHT_30"/><property name="line" value="OVER"/>)"},
      {"unfinished 60-degree slopes",
       R"(<property name="edge" value="TOP_LEFT_60"/><property name="line" value="UNDER"/>)"},
      {"unfinished 45-degree slopes",
       R"(<property name="edge" value="TOP_RIGHT_45"/><property name="line" value="OVER"/>)"},
      {"rectangles without a bottom-right corner",
       R"(<property name="edge" value="TOP_LEFT_CORNER"/><property name="edge2" value="TOP_RIGHT_CORNER"/>)"},
  };
  for (const auto& [what, properties] : cases) {
    engine::TileMap map = mapFullOf(kSide, properties);
    const std::uint64_t before = stage_detail::tilesRead();
    const auto blocks = Tiled2stage::makeBlockData(map);
    const std::uint64_t reads = stage_detail::tilesRead() - before;
    EXPECT_TRUE(blocks.empty()) << what;
    EXPECT_LT(reads, 16u * kSide * kSide) << what << ": " << reads << " tile reads";
  }
}

// Searches that remember their answers must find what a walk finds. Every
// tile but the bottom row's starts a 45-degree slope falling left; the
// bottom row ends them. A slope from (x, y) reaches the bottom row in
// column x - (side - 1 - y), and counts when that column is not 0 (leftward
// slopes stop before it): y slopes in row y. The searches cross each
// other's tiles, and the large map walks enough for their answers to be
// kept and used.
TEST(BlockData, SearchesThatRememberTheirAnswersFindEveryEnd) {
  for (const int side : {6, 160}) {
    SCOPED_TRACE(side);
    std::string csv;
    for (int i = 0; i < side * side; ++i) csv += std::string(i ? "," : "") + (i < side * (side - 1) ? "1" : "2");
    const std::string size = std::to_string(side);
    const std::string text =
        R"(<map width=")" + size + R"(" height=")" + size + R"(" tilewidth="40" tileheight="40">)"
        R"(<tileset firstgid="1" name="t" tilewidth="40" tileheight="40" tilecount="2" columns="2">)"
        R"(<tile id="0"><properties><property name="edge" value="TOP_RIGHT_45"/>)"
        R"(<property name="line" value="UNDER"/></properties></tile>)"
        R"(<tile id="1"><properties><property name="edge" value="BOTTOM_LEFT_45"/>)"
        R"(<property name="line" value="UNDER"/></properties></tile></tileset>)"
        R"(<layer name="block" width=")" + size + R"(" height=")" + size + R"("><data encoding="csv">)" + csv +
        "</data></layer></map>";
    engine::TileMapLoadResult loaded = engine::loadTileMapText(text, ".");
    ASSERT_TRUE(loaded) << loaded.error.message;
    const auto blocks = Tiled2stage::makeBlockData(*loaded.map);
    EXPECT_EQ(blocks.size(), static_cast<std::size_t>(side - 2) * static_cast<std::size_t>(side - 1) / 2);
    for (const DataManager::block& block : blocks) EXPECT_EQ(block.vertices.size(), 3u);
  }
}

}  // namespace
