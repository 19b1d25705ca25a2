// The map's drawing node on real rendered frames: tiles where the map has
// them, every flip, hidden and faded layers, offsets, and tiles that the
// game hides or removes after the node was made.

#include <filesystem>

#include "SavedPicture.h"
#include "TileMapNodeFixture.h"
#include "engine/EngineTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"
#include "files/TempDir.h"

namespace {

using engine::Color3;
using engine::Vec2;

constexpr Color3 kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
    kYellow{255, 255, 0};

const std::string kFolder = std::string(CLEAVIX_SOURCE_DIR) + "/tests/tilemap/fixtures";

// One saved frame, read back by design coordinates.
class Frame : public test_support::SavedPicture {
 public:
  using SavedPicture::SavedPicture;
  // Goes through the screen's own mapping, so tests can name points in the units the scene is laid
  // out in; the cast then cuts any fraction to a whole pixel.
  Color3 at(Vec2 design) const {
    const Vec2 pixel = engine::Screen::shared().designToPixels(design);
    const test_support::Pixel seen = SavedPicture::at(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    return {static_cast<std::uint8_t>(seen.r), static_cast<std::uint8_t>(seen.g), static_cast<std::uint8_t>(seen.b)};
  }
};

class TileMapNodeTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string error;
    // A fatal failure here makes GoogleTest skip the test body, so no test draws without a device.
    ASSERT_TRUE(engine::GraphicsDevice::open({.headless = true, .widthPixels = 640, .heightPixels = 1136}, &error))
        << error;
    // The texture store is shared by the whole process: it starts empty for the new device, and
    // the resolver leaves names as they are because the node is given a full image folder.
    engine::TextureStore::shared().purge();
    engine::TextureStore::shared().setPathResolver([](std::string_view name) { return std::string(name); });
  }
  void TearDown() override {
    // The scene and the cached textures go before the device closes, and the base class comes
    // last, in the reverse order of SetUp.
    engine::SceneStack::shared().clear();
    engine::TextureStore::shared().purge();
    engine::GraphicsDevice::close();
    EngineTest::TearDown();
  }

  // The fixture map on a white scene, its bottom-left corner at the
  // screen's.
  engine::TileMapNode& show(const std::string& fixture) {
    auto scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create({255, 255, 255, 255}));
    auto node = tilemap_test::drawingNode(fixture, kFolder);
    // Taken before the move below empties `node`; the scene keeps the map node alive, so the
    // reference holds until TearDown clears the scene stack.
    engine::TileMapNode& shown = *node;
    scene->addChild(std::move(node));
    engine::SceneStack::shared().runWithScene(scene);
    return shown;
  }

  Frame render() {
    engine::testing::runFrames(2);
    // The running number gives the pictures of one test different names, so a "before" picture
    // isn't overwritten by the "after" one.
    const std::string path = directory_ / ("frame" + std::to_string(frames_++) + ".png");
    // A failed screenshot doesn't stop the test here; callers check valid() on the frame before
    // they trust its pixels.
    EXPECT_TRUE(engine::GraphicsDevice::saveScreenshot(path));
    return Frame(path);
  }

  // The centre of tile (x, y) of the 6 x 3 fixture, 40 points a tile.
  static Vec2 centre(int x, int y) { return {x * 40.0f + 20, (2 - y) * 40.0f + 20}; }

 private:
  files_test::TempDir directory_;
  int frames_ = 0;
};

// The colours expected in the four quarters of one tile in the top row, as seen on screen after
// the flip.
struct FlipCase {
  int column;
  const char* flips;
  Color3 topLeft, topRight, bottomLeft, bottomRight;
};

TEST_F(TileMapNodeTest, DrawsTheQuarteredTileMirrored) {
  show("drawing.tmx");
  const Frame frame = render();
  ASSERT_TRUE(frame.valid());
  const FlipCase cases[] = {
      {0, "none", kRed, kGreen, kBlue, kYellow},
      {1, "horizontal", kGreen, kRed, kYellow, kBlue},
      {2, "vertical", kBlue, kYellow, kRed, kGreen},
  };
  for (const FlipCase& c : cases) {
    SCOPED_TRACE(c.flips);
    // Design y points up while map rows count down. For column 1, row 0 the centre is (60, 100),
    // and its top left sample is (50, 110). An offset of 10 lands in the middle of a 20-point
    // quarter, away from edges where colours could blend.
    const Vec2 middle = centre(c.column, 0);
    EXPECT_EQ(frame.at(middle + Vec2(-10, 10)), c.topLeft);
    EXPECT_EQ(frame.at(middle + Vec2(10, 10)), c.topRight);
    EXPECT_EQ(frame.at(middle + Vec2(-10, -10)), c.bottomLeft);
    EXPECT_EQ(frame.at(middle + Vec2(10, -10)), c.bottomRight);
  }
  EXPECT_EQ(frame.at(centre(2, 1)), kWhite) << "an empty cell draws nothing";
}

// The editor flips diagonally (swapping the axes) first, then horizontally,
// then vertically: its "turn clockwise" is diagonal and horizontal.
TEST_F(TileMapNodeTest, TurnsDiagonallyFlippedTiles) {
  engine::TileMapNode& node = show("drawing.tmx");
  // Columns 0 and 1 have no diagonal flip and must stay unturned. For the others the sprite's
  // rotation is read directly, without a rendered frame.
  const struct {
    int column;
    float rotation;
  } cases[] = {{0, 0}, {1, 0}, {3, -90}, {4, 90}, {5, 90}};
  for (const auto& c : cases) {
    engine::Sprite* sprite = node.tileSprite("ground", c.column, 0);
    ASSERT_NE(sprite, nullptr) << c.column;
    EXPECT_EQ(sprite->getRotation(), c.rotation) << c.column;
    EXPECT_EQ(sprite->getPosition(), centre(c.column, 0)) << "turned about the tile's centre";
  }
}

TEST_F(TileMapNodeTest, HonoursTheLayersVisibilityOpacityAndOffset) {
  engine::TileMapNode& node = show("drawing.tmx");
  const Frame frame = render();
  ASSERT_TRUE(frame.valid());
  EXPECT_EQ(frame.at(centre(0, 2)), kWhite) << "the hidden layer's tile";
  const Color3 faded = frame.at(centre(1, 2));
  // Black at half opacity over white gives 255 * 0.5 = 127.5; the margin of 3 allows for rounding
  // in the blending.
  EXPECT_NEAR(faded.r, 128, 3) << "half of black over white";
  EXPECT_NEAR(faded.g, 128, 3);
  // 40 pixels right and 40 up (the editor's y points down).
  EXPECT_EQ(frame.at(centre(2, 2)), kWhite);
  // The offset is one tile each way: from cell (2, 2), centred at (100, 20), the tile moves to
  // (140, 60), which is the centre of cell (3, 1).
  EXPECT_EQ(frame.at(centre(3, 1)), kBlack);
  // A hidden layer still has a node, only an invisible one, while an unknown name gives null.
  ASSERT_NE(node.layerNode("hidden"), nullptr);
  EXPECT_FALSE(node.layerNode("hidden")->isVisible());
  EXPECT_EQ(node.layerNode("no such layer"), nullptr);
}

TEST_F(TileMapNodeTest, TilesHiddenOrRemovedInTheMapLeaveTheScreen) {
  engine::TileMapNode& node = show("drawing.tmx");
  const Frame before = render();
  ASSERT_TRUE(before.valid());
  EXPECT_EQ(before.at(centre(0, 1)), kBlack);
  EXPECT_EQ(before.at(centre(1, 1)), kBlack);
  ASSERT_NE(node.tileSprite("block", 0, 1), nullptr);

  tilemap_test::removeTile(node, "block", 0, 1);
  tilemap_test::hideTile(node, "block", 1, 1);
  // Asked before another frame is rendered: the edits must already show in the sprites. A removed
  // tile loses its sprite, a hidden one keeps an invisible sprite.
  EXPECT_EQ(node.tileSprite("block", 0, 1), nullptr) << "a removed tile has no sprite";
  ASSERT_NE(node.tileSprite("block", 1, 1), nullptr);
  EXPECT_FALSE(node.tileSprite("block", 1, 1)->isVisible());
  const Frame after = render();
  ASSERT_TRUE(after.valid());
  EXPECT_EQ(after.at(centre(0, 1)), kWhite);
  EXPECT_EQ(after.at(centre(1, 1)), kWhite);
  EXPECT_EQ(after.at(centre(0, 0) + Vec2(-10, 10)), kRed) << "the other layers stay";

  // A tile set where there was none appears as well.
  tilemap_test::setTile(node, "block", 2, 1, 1);
  // Raw gid 1 has no flip bits set. Cell (2, 1) is the one that the first test finds empty.
  EXPECT_EQ(render().at(centre(2, 1)), kBlack);
}

TEST_F(TileMapNodeTest, AMissingImageLeavesItsTilesUndrawn) {
  // Capturing has to start before the node is made, or the message about the image could be
  // missed.
  engine::LogCapture log;
  auto node = tilemap_test::drawingNode("drawing.tmx", kFolder + "/no-such-folder");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->tileSprite("ground", 0, 0), nullptr);
  EXPECT_TRUE(log.contains("cannot load"));
  // The size comes from the map, 6 x 40 by 3 x 40, and so doesn't depend on the image.
  EXPECT_EQ(node->getContentSize(), engine::Size(240, 120));
}

}  // namespace
