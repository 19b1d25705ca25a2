// The shared popup drawn headless: open at frame 30 of its timeline, gone
// again at frame 55. The two pictures are kept in the build's test-output
// folder for a look.
#include <gtest/gtest.h>

#include <filesystem>

#include "LayoutTestSupport.h"
#include "SavedPicture.h"
#include "engine/render/ColorLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/CsbFileManager.h"

namespace {

using layout_test::LayoutTest;
using engine::testing::runFrames;
using namespace engine;

using test_support::describe;
using test_support::Pixel;

// A design point of the 960 × 1704 design area in a 640 × 1136 picture.
class Picture : public test_support::SavedPicture {
 public:
  using SavedPicture::SavedPicture;
  // A design point shrinks by 2/3, which is 640/960 and 1136/1704, and y is turned over because
  // design y counts upward while the rows of the picture count down. The centre (480, 852) lands
  // on pixel (320, 568). Keep y above 0: at 0 the row would be 1136, one past the last.
  Pixel at(Vec2 design) const {
    return SavedPicture::at(static_cast<int>(design.x * 2 / 3), static_cast<int>(1136 - design.y * 2 / 3));
  }
};

// The backdrop that must show again once the popup is gone. Its channels add up to 470, far above
// the limit of 230 that the veil is tested against.
constexpr Color3 kSky{90, 160, 220};
constexpr Vec2 kCentre{480, 852};

class PopupScreenshotTest : public LayoutTest {
 protected:
  // A failed save does not stop the test here; the callers stop at valid() on the picture they
  // load from the returned path.
  std::string shoot(const std::string& name) {
    FrameLoop::shared().drawFrame();
    const std::string directory = std::string(CLEAVIX_BINARY_DIR) + "/test-output";
    std::filesystem::create_directories(directory);
    const std::string path = directory + "/" + name;
    EXPECT_TRUE(GraphicsDevice::saveScreenshot(path));
    return path;
  }
};

TEST_F(PopupScreenshotTest, OpenAtFrame30AndClosedAtFrame55) {
  Ref<Scene> scene = enterScene();
  scene->addChild(ColorLayer::create(Color4(kSky)));
  Ref<Node> popup = LayoutLoader::createNode("res/popup.csb");
  ASSERT_TRUE(popup);
  popup->setAnchorPoint({0.5f, 0.5f});
  popup->setPosition(kCentre);
  Node* panel = popup->getChildByName("Panel_1");
  auto* text = dynamic_cast<ui::Text*>(panel->getChildByName("Text"));
  ASSERT_NE(text, nullptr);
  text->setString("ボーナスステージが\n解放されました！");
  // Hidden so that the yes and no buttons, whose colours are sampled below, are the ones on show.
  panel->getChildByName("popup_ok")->setVisible(false);
  scene->addChild(popup);

  CsbFileManager csbManager;
  ASSERT_NE(csbManager.playRangeCsbAnimation("res/popup.csb", popup.get(), false, 0, 30), nullptr);
  runFrames(30);
  const Picture open(shoot("popup-frame-30.png"));
  ASSERT_TRUE(open.valid());

  // This point lies outside the dialog, where the bare sky would add up to 470.
  const Pixel veil = open.at({60, 200});
  EXPECT_LT(veil.r + veil.g + veil.b, 230) << "the veil darkens the screen: " << describe(veil);
  const Pixel cream = open.at({480, 600});
  EXPECT_TRUE(cream.r > 225 && cream.g > 195 && cream.b > 140 && cream.b < 225) << "the dialog: " << describe(cream);
  const Pixel yes = open.at({560, 684});
  EXPECT_TRUE(yes.g > yes.r + 40 && yes.g > yes.b + 40) << "the green yes button: " << describe(yes);
  const Pixel no = open.at({230, 684});
  EXPECT_TRUE(no.r > 180 && std::abs(no.r - no.g) < 40) << "the pale no button: " << describe(no);
  int ink = 0;
  // A step of 3 design units is 2 pixels, so the grid takes 201 × 61 = 12261 samples, and a little
  // over one percent of them must be dark.
  for (float x = 180; x <= 780; x += 3)
    for (float y = 880; y <= 1060; y += 3) {
      const Pixel p = open.at({x, y});
      if (p.r < 140 && p.g < 110 && p.b < 90) ++ink;
    }
  EXPECT_GT(ink, 150) << "the message's dark brown glyphs";

  // The closing range starts at 40, not at the 30 where the first one stopped, and its 15 steps
  // end at 55.
  csbManager.playRangeCsbAnimation("res/popup.csb", popup.get(), false, 40, 55);
  runFrames(15);
  const Picture closed(shoot("popup-frame-55.png"));
  ASSERT_TRUE(closed.valid());
  // The veil, dialog and yes button points from above, plus the centre, must now match the sky
  // within 5 in each channel.
  for (Vec2 at : {Vec2{60, 200}, Vec2{480, 600}, Vec2{560, 684}, kCentre}) {
    const Pixel p = closed.at(at);
    EXPECT_TRUE(std::abs(p.r - kSky.r) < 6 && std::abs(p.g - kSky.g) < 6 && std::abs(p.b - kSky.b) < 6)
        << "nothing of the popup is left at (" << at.x << "," << at.y << "): " << describe(p);
  }
}

}  // namespace
