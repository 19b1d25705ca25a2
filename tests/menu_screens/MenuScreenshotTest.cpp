// The menu screens drawn headless, as a player sees them. The pictures are
// kept in the build's test-output folder for a look; the checks read a few
// places that show each screen's parts are where they belong.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "MenuScreenTestSupport.h"
#include "screens/ChooseStageScene.h"
#include "screens/ReviewStageScene.h"
#include "screens/SettingLayer.h"

namespace {

using menu_test::MenuScreenTest;
using engine::Vec2;

// Each test prepares progress in the database, loads it, shows a screen and runs frames until its
// opening animation is over. The drawn frame is then saved as a PNG, read back through Picture,
// and sampled at design coordinates, mostly measured from a stage frame's centre. The samples are
// judged by loose colour ranges or by comparing channels, not by exact values. Progress has to be
// in the database before it is loaded, and the screen has to be shown after that.
struct Pixel {
  int r, g, b;
  int brightness() const { return r + g + b; }
};

std::string describe(Pixel p) {
  return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

// Owns both surfaces and frees them, which is why copying is deleted: two copies would free the
// same memory. When loading or converting fails, converted_ stays null and valid() is false, so
// check that before calling at().
class Picture {
 public:
  explicit Picture(const std::string& path) : surface_(IMG_Load(path.c_str())) {
    // The conversion fixes the byte order as red, green, blue, alpha, whatever format the PNG was
    // loaded in; at() relies on it.
    if (surface_) converted_ = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
  }
  ~Picture() {
    if (converted_) SDL_FreeSurface(converted_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool valid() const { return converted_ != nullptr; }
  // A design point of the 960 × 1704 area in the 640 × 1136 picture.
  Pixel at(Vec2 design) const {
    // Both axes shrink by 2/3, and y is flipped because design y grows upwards while picture rows
    // count from the top. For example, (480, 1640) becomes x 320 and y 1136 - 1093.3, cut to row
    // 42. The point has to lie inside the area, above its bottom edge.
    const int x = static_cast<int>(design.x * 2 / 3), y = static_cast<int>(1136 - design.y * 2 / 3);
    // The pitch is the length of a row in bytes and may include padding, so the row is found by it
    // and not by the width.
    const auto* row = static_cast<const Uint8*>(converted_->pixels) + y * converted_->pitch;
    return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
  }

 private:
  SDL_Surface* surface_;
  SDL_Surface* converted_ = nullptr;
};

class MenuScreenshotTest : public MenuScreenTest {
 protected:
  std::string shoot(const std::string& name) { return saveFrame(name); }
  // Progress with a little of everything: five stages of area 1 cleared
  // with one, two and three stars, the other four open (stage 3's clear
  // opens stages 4 to 9), the areas after it locked.
  void mixedProgress() {
    makeProgress(45, 8);
    clear({1, 4}, 3);
    clear({2, 5}, 2);
    clear({3}, 1);
    // Comes last, since DataManager takes over what the database holds at this moment.
    loadProgress();
  }
  // The index counts from 0 over all pages, so index 6 is stage 7.
  static Vec2 frameCentre(const StageSelectLayer& layer, int index) {
    return centreOf(*layer.stageItems[static_cast<std::size_t>(index)].framePanel);
  }
};

// Blue tells the two colours apart: gold needs less than 140 and cream more than 140, so no pixel
// passes both. The upper limit of 235 keeps pure white from passing as cream.
bool warmGold(Pixel p) { return p.r > 200 && p.g > 140 && p.b < 140; }
bool cream(Pixel p) { return p.r > 225 && p.g > 195 && p.b > 140 && p.b < 235; }

TEST_F(MenuScreenshotTest, TheStageSelectShowsClearedOpenAndLockedFrames) {
  mixedProgress();
  show(ChooseStageScene::createScene(1));
  frames(60);
  ChooseStageScene* layer = running<ChooseStageScene>();
  ASSERT_NE(layer, nullptr);
  const Picture page(shoot("stage-select.png"));
  ASSERT_TRUE(page.valid()) << IMG_GetError();

  // A cleared stage's frame is gold, an open one cream: looked at beside
  // the number, below the stars' row.
  const Pixel cleared = page.at(frameCentre(*layer, 0) + Vec2(-90, 40));
  EXPECT_TRUE(warmGold(cleared)) << "stage 1, cleared: " << describe(cleared);
  const Pixel open = page.at(frameCentre(*layer, 6) + Vec2(-90, 40));
  EXPECT_TRUE(cream(open)) << "stage 7, open: " << describe(open);
  const Pixel lastOpen = page.at(frameCentre(*layer, 8) + Vec2(-90, 40));
  EXPECT_TRUE(cream(lastOpen)) << "stage 9, open: " << describe(lastOpen);
  // Design y grows upwards, so -79 lies below the frame's centre.
  const Pixel star = page.at(frameCentre(*layer, 0) + Vec2(0, -79));
  EXPECT_TRUE(star.r > 220 && star.g > 150 && star.b < 120) << "stage 1's middle star: " << describe(star);
  // The same spot on stage 3, cleared with one star, must not have the star's colour.
  const Pixel noStar = page.at(frameCentre(*layer, 2) + Vec2(0, -79));
  EXPECT_FALSE(noStar.r > 220 && noStar.g > 150 && noStar.b < 120) << "stage 3 has one star only: " << describe(noStar);
  const Pixel header = page.at({480, 1640});
  EXPECT_TRUE(header.r > 200 && header.g > 100 && header.b < 120) << "the orange header: " << describe(header);
  const Pixel sky = page.at({480, 1480});
  EXPECT_TRUE(sky.b > sky.r) << "the sky behind: " << describe(sky);

  tapNode(layer->scrollRightButton);
  frames(60);
  const Picture second(shoot("stage-select-area-2.png"));
  ASSERT_TRUE(second.valid());
  // The locked area's popup covers the lower rows; the top row shows.
  for (int index : {9, 10, 11}) {
    const Pixel dimmed = second.at(frameCentre(*layer, index) + Vec2(-90, 40));
    // Brightness is the sum of three channels, at most 765, so the limit is about a third of full
    // white.
    EXPECT_LT(dimmed.brightness(), 260) << "stage " << index + 1 << ": " << describe(dimmed);
  }
}

TEST_F(MenuScreenshotTest, TheBonusSelectHasItsOwnHeaderAndBackground) {
  makeProgress(18, 18, 12);
  // Stages 1 and 2 are cleared, which leaves index 2, stage 3, as the open frame to compare with.
  ASSERT_EQ(UserReviewStateDAO::getInstance()->updateData("cleared = 1, highScore = 3", "id = 1"), 0);
  ASSERT_EQ(UserReviewStateDAO::getInstance()->updateData("cleared = 1, highScore = 1", "id = 2"), 0);
  loadProgress();
  data().isBonusMode = true;
  // Makes the select open with its announcement, which the first picture needs.
  data().isBonusReleasePending = true;
  show(ReviewStageScene::createScene(1));
  frames(60);
  const Picture announced(shoot("bonus-select-unlocked.png"));
  ASSERT_TRUE(announced.valid());
  EXPECT_TRUE(cream(announced.at({150, 700}))) << "the popup: " << describe(announced.at({150, 700}));
  const Pixel ok = announced.at({448, 690});
  EXPECT_TRUE(ok.g > ok.r + 40) << "its green sign: " << describe(ok);

  // A tap anywhere closes the popup, and the frames after it let the popup go before the second
  // picture.
  tap({480, 852});
  frames(30);
  ReviewStageScene* layer = running<ReviewStageScene>();
  ASSERT_NE(layer, nullptr);
  const Picture page(shoot("bonus-select.png"));
  ASSERT_TRUE(page.valid());
  const Pixel cleared = page.at(frameCentre(*layer, 0) + Vec2(-90, 40));
  // Blue above 150 rules out the gold of a normal cleared frame.
  EXPECT_TRUE(cleared.r > 200 && cleared.b > 150 && cleared.g < cleared.r) << "the pink bonus frame: " << describe(cleared);
  const Pixel open = page.at(frameCentre(*layer, 2) + Vec2(-90, 40));
  EXPECT_TRUE(cream(open)) << describe(open);
  const Pixel header = page.at({480, 1640});
  EXPECT_TRUE(header.r > 200 && header.g > 100 && header.b < 120) << describe(header);
}

TEST_F(MenuScreenshotTest, TheSettingsPanelLiesOverTheDimmedMap) {
  mixedProgress();
  ASSERT_EQ(GameSettingDAO::getInstance()->updateData("isSeOn = 0", "id = 1"), 0);
  // mixedProgress has already loaded once, so the switch changed in the database since then needs
  // a second load to reach the screen.
  loadProgress();
  show(ChooseStageScene::createScene(1));
  frames(50);
  ChooseStageScene* layer = running<ChooseStageScene>();
  ASSERT_NE(layer, nullptr);
  tapNode(layer->rootNode->getChildByName("button_setting"));
  frames(45);
  const Picture picture(shoot("settings.png"));
  ASSERT_TRUE(picture.valid());
  const Pixel panel = picture.at({480, 400});
  EXPECT_TRUE(cream(panel)) << "the panel: " << describe(panel);
  const Pixel musicOn = picture.at({680, 1250});
  EXPECT_TRUE(musicOn.g > musicOn.r + 30) << "the music switch is green: " << describe(musicOn);
  const Pixel effectsOff = picture.at({770, 1110});
  // The same comparison as for the music switch, negated: an off switch must not be clearly
  // greener than red.
  EXPECT_FALSE(effectsOff.g > effectsOff.r + 30) << "the effects switch is off: " << describe(effectsOff);
  // A point near the left edge, beside the panel, where the map is still seen.
  const Pixel outside = picture.at({20, 200});
  EXPECT_LT(outside.brightness(), 500) << "the map beneath is dimmed: " << describe(outside);

  auto* settings = dynamic_cast<SettingLayer*>(layer->getChildByName(SettingLayer::kName));
  ASSERT_NE(settings, nullptr);
  engine::Node* credit = settings->getChildByName("setting")->getChildByName("setting_show")->getChildByName("button_credit");
  tapNode(credit);
  frames(50);
  const Picture credits(shoot("credits.png"));
  ASSERT_TRUE(credits.valid());
  EXPECT_TRUE(cream(credits.at({480, 1000}))) << describe(credits.at({480, 1000}));
}

}  // namespace
