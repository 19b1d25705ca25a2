// The menu screens on a tall phone (720 × 1560 pixels, 2080 design units
// high, far taller than the layouts' 1704): backgrounds and the overlays'
// dim reach every edge of the window.
#include <SDL.h>
#include <SDL_image.h>

#include "MenuScreenTestSupport.h"
#include "screens/ChooseStageScene.h"
#include "screens/SettingLayer.h"

namespace {

using engine::Vec2;

class TallScreen : public menu_test::MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    engine::GraphicsDevice::close();
    std::string error;
    ASSERT_TRUE(engine::GraphicsDevice::open({.headless = true, .widthPixels = 720, .heightPixels = 1560}, &error))
        << error;
    engine::Screen::shared().setDesignSize({960, 2080});
    installProgress(18, 5);
  }
  void TearDown() override {
    if (picture_) SDL_FreeSurface(picture_);
    MenuScreenTest::TearDown();
  }

  // Draws the frame and keeps it as the picture that brightness() reads.
  void shoot(const std::string& name) {
    const std::string path = saveFrame(name);
    if (picture_) SDL_FreeSurface(picture_);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    picture_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }
  int brightness(Vec2 design) const {
    const Vec2 at = engine::Screen::shared().designToPixels(design);
    const int x = std::clamp(static_cast<int>(at.x), 0, picture_->w - 1);
    const int y = std::clamp(static_cast<int>(at.y), 0, picture_->h - 1);
    const auto* rgba = static_cast<const Uint8*>(picture_->pixels) + y * picture_->pitch + x * 4;
    return rgba[0] + rgba[1] + rgba[2];
  }

  ChooseStageScene& openSelect() {
    show(ChooseStageScene::createScene(1));
    frames(30);
    ChooseStageScene* layer = running<ChooseStageScene>();
    EXPECT_NE(layer, nullptr);
    return *layer;
  }

  // Points along the top and the bottom edge of the window, and in the band
  // beyond the layouts' 1704 units.
  static std::vector<Vec2> edgePoints() {
    return {{20, 2075}, {480, 2075}, {940, 2075}, {300, 1950}, {700, 1800}, {20, 5}, {480, 5}, {940, 5}, {480, 120}};
  }

  SDL_Surface* picture_ = nullptr;
};

TEST_F(TallScreen, TheStageSelectsBackgroundReachesTheTopOfTheWindow) {
  openSelect();
  shoot("tall-stage-select.png");
  for (Vec2 p : edgePoints()) EXPECT_GT(brightness(p), 120) << "black at " << p.x << ", " << p.y;
}

TEST_F(TallScreen, TheSettingsAndTheCreditsDimTheWholeWindow) {
  ChooseStageScene& select = openSelect();
  shoot("tall-stage-select-undimmed.png");
  std::vector<int> undimmed;
  for (Vec2 p : edgePoints()) undimmed.push_back(brightness(p));

  tapNode(select.rootNode->getChildByName("button_setting"));
  frames(42);
  auto* settings = dynamic_cast<SettingLayer*>(select.getChildByName(SettingLayer::kName));
  ASSERT_NE(settings, nullptr);
  shoot("tall-settings.png");
  const auto points = edgePoints();
  for (std::size_t i = 0; i < points.size(); ++i)
    EXPECT_LT(brightness(points[i]), undimmed[i] * 0.8) << "settings leave " << points[i].x << ", " << points[i].y;

  tapNode(settings->getChildByName("setting")->getChildByName("setting_show")->getChildByName("button_credit"));
  frames(46);
  shoot("tall-credits.png");
  // The credits' own dim lies over the settings' one.
  for (std::size_t i = 0; i < points.size(); ++i)
    EXPECT_LT(brightness(points[i]), undimmed[i] * 0.6) << "credits leave " << points[i].x << ", " << points[i].y;
}

}  // namespace
