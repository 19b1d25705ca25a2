// The desktop's ad placeholders: the rectangles built from the placements,
// their following of the running scene, and a real rendered frame.
#include "../engine/EngineTestSupport.h"
#include "SavedPicture.h"
#include "engine/core/Log.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"
#include "files/TempDir.h"
#include "platform/sdk/AdPlaceholderLayer.h"
#include "platform/sdk/AdPlacements.h"
#include "platform/sdk/NendIconModule.h"
#include "platform/sdk/NendInterstitialModule.h"
#include "platform/sdk/NendModule.h"

namespace {

using engine::testing::runFrames;

// The placements are shared by the whole process, so each test starts by resetting them. Otherwise
// a banner or full-screen ad from an earlier test would still be standing.
class AdPlaceholders : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AdPlacements::shared().reset();
    // Textures are looked up in the resource directory fixed at build time. The macro must expand
    // to a string literal, because the slash is joined to it by literal concatenation.
    engine::TextureStore::shared().setPathResolver(
        [](std::string_view name) { return std::string(CLEAVIX_RESOURCE_DIR "/") + std::string(name); });
  }
  static std::vector<engine::Node*> named(const engine::Node& layer, const char* name) {
    return layer.findChildren(name);
  }
};

TEST_F(AdPlaceholders, RectanglesStandWhereTheSdkViewsWouldBe) {
  auto layer = AdPlaceholderLayer::create();
  NendModule::createNADViewBottom("key", "410159");
  NendModule::hideNADView();
  // No scene or frame loop runs in this test, so the layer is brought up to date by hand after
  // each change to the placements.
  layer->refresh();
  EXPECT_EQ(layer->getChildrenCount(), 0u) << "a hidden banner draws nothing";

  NendModule::showNADView();
  NendIconModule::createNADIconLoader("key", "153209");
  NendIconModule::createNADIconViewPositionAndCount({480, 1200}, 2);
  NendIconModule::load();
  layer->refresh();
  const auto banner = named(*layer, "banner");
  ASSERT_EQ(banner.size(), 1u);
  EXPECT_EQ(banner[0]->getPosition(), engine::Vec2(0, 0));
  EXPECT_EQ(banner[0]->getContentSize(), engine::Size(960, 150));
  const auto icons = named(*layer, "icon");
  ASSERT_EQ(icons.size(), 2u);
  // Two 150-unit icons 24 apart, centred on x = 480.
  EXPECT_EQ(icons[0]->getPosition(), engine::Vec2(480 - 162, 1125));
  // The row is 150 + 24 + 150 = 324 wide, so it starts 162 left of the centre, at 318, and the
  // second icon starts 174 further on, at 492 = 480 + 12. Positions are lower left corners, hence
  // 1200 - 75 = 1125 for the height.
  EXPECT_EQ(icons[1]->getPosition(), engine::Vec2(480 + 12, 1125));

  // Releasing the icons takes both rectangles away at the next refresh, while the interstitial
  // adds a single full-screen one.
  NendIconModule::release();
  NendInterstitialModule::createNADInterstitial("key", "170386");
  NendInterstitialModule::showNADInterstitialView("170386");
  layer->refresh();
  EXPECT_TRUE(named(*layer, "icon").empty());
  EXPECT_EQ(named(*layer, "fullScreen").size(), 1u);
}

TEST_F(AdPlaceholders, StayOutOfTheScenesAndCloseTheFullScreenAdInTime) {
  // Called once, before there is a scene. The placeholders then have to carry on across the scene
  // change without becoming children of either scene.
  showAdPlaceholders();
  auto first = engine::Scene::create();
  engine::SceneStack::shared().runWithScene(first);
  runFrames(2);
  auto second = engine::Scene::create();
  engine::SceneStack::shared().replaceScene(second);
  runFrames(2);
  // The game's node searches never meet the placeholders.
  EXPECT_EQ(first->getChildrenCount(), 0u);
  EXPECT_EQ(second->getChildrenCount(), 0u);

  NendInterstitialModule::createNADInterstitial("key", "655754");
  NendInterstitialModule::showNADInterstitialView("655754");
  // Stops one frame short of the limit, where the ad must still be open. The single frame after it
  // must close the ad, which pins the duration exactly.
  runFrames(AdPlacements::kFullScreenFrames - 1);
  EXPECT_TRUE(AdPlacements::shared().fullScreen);
  runFrames(1);
  EXPECT_FALSE(AdPlacements::shared().fullScreen);
}

// A full-screen ad lies over the game, as the phone's views do: while it is
// shown the buttons under it take no touch.
struct FullScreenCase {
  const char* name;
  std::function<void()> show;
};
void PrintTo(const FullScreenCase& c, std::ostream* out) { *out << c.name; }

// The base fixture is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface, not TestWithParam.
class FullScreenAds : public AdPlaceholders, public ::testing::WithParamInterface<FullScreenCase> {};

TEST_P(FullScreenAds, SwallowEveryTouchWhileShown) {
  showAdPlaceholders();
  auto scene = engine::Scene::create();
  engine::SceneStack::shared().runWithScene(scene);
  runFrames(1);
  int began = 0, ended = 0;
  auto listener = engine::TouchListener::create();
  // The comma expression counts the touch and then returns true, so the listener accepts it. The
  // last tap expects the end of the touch to arrive as well.
  listener->onBegan = [&](const engine::Touch&) { return ++began, true; };
  listener->onEnded = [&](const engine::Touch&) { ++ended; };
  engine::TouchDispatcher::shared().addListener(listener, scene.get());
  // Sends the beginning and the end of one touch at the same point, with no movement in between.
  const auto tap = [] {
    const engine::Vec2 at{480, 300};
    engine::TouchDispatcher::shared().dispatch(engine::TouchPhase::Began, {1, at, at, at});
    engine::TouchDispatcher::shared().dispatch(engine::TouchPhase::Ended, {1, at, at, at});
  };

  GetParam().show();
  runFrames(1);
  ASSERT_TRUE(AdPlacements::shared().fullScreen);
  tap();
  // The sum is zero only if neither half of the tap got through, so a stray end without a
  // beginning is caught too.
  EXPECT_EQ(began + ended, 0) << "the scene under the ad heard the tap";
  // One frame has already passed since the ad was shown, so this many more goes one past its
  // limit. The second tap then shows that the listener works and that only the ad had kept the
  // first one away.
  runFrames(AdPlacements::kFullScreenFrames);
  ASSERT_FALSE(AdPlacements::shared().fullScreen);
  tap();
  EXPECT_EQ(began, 1);
  EXPECT_EQ(ended, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FullScreenAds,
    ::testing::Values(FullScreenCase{"Interstitial",
                                     [] {
                                       NendInterstitialModule::createNADInterstitial("key", "170386");
                                       NendInterstitialModule::showNADInterstitialView("170386");
                                     }},
                      // The wall's stand-in needs the Java activity; its placement is the same.
                      FullScreenCase{"PromotionWall",
                                     [] {
                                       // Fills the shared slot directly with the same lifetime in
                                       // frames as an interstitial, so both kinds go through the
                                       // same checks.
                                       AdPlacements::shared().fullScreen =
                                           FullScreenPlacement{"promotion wall", AdPlacements::kFullScreenFrames, {}};
                                     }}),
    [](const ::testing::TestParamInfo<FullScreenCase>& info) { return std::string(info.param.name); });

TEST_F(AdPlaceholders, TheBannerIsDrawnAlongTheBottomOfARenderedFrame) {
  std::string error;
  // Opens the device without a window, at a fixed pixel size, so the saved picture doesn't depend
  // on the screen of the machine running the test.
  ASSERT_TRUE(engine::GraphicsDevice::open({.headless = true, .widthPixels = 640, .heightPixels = 1136}, &error))
      << error;
  showAdPlaceholders();
  auto scene = engine::Scene::create();
  // An opaque white background, so anything darker in the picture must have been drawn over it.
  scene->addChild(engine::ColorLayer::create({255, 255, 255, 255}));
  engine::SceneStack::shared().runWithScene(scene);
  NendModule::createNADViewBottom("key", "410159");
  runFrames(3);

  files_test::TempDir directory;
  // The picture has to be saved while the device is open. The checks afterwards read the file, so
  // the device can be closed first.
  ASSERT_TRUE(engine::GraphicsDevice::saveScreenshot(directory / "frame.png"));
  engine::GraphicsDevice::close();
  const test_support::SavedPicture frame(directory / "frame.png");
  ASSERT_TRUE(frame.valid());
  // Takes design coordinates, the units the banner is laid out in, and converts them to pixels of
  // the saved frame. The casts cut off fractions to get a whole pixel index.
  auto pixel = [&frame](engine::Vec2 design) {
    const engine::Vec2 at = engine::Screen::shared().designToPixels(design);
    return frame.at(static_cast<int>(at.x), static_cast<int>(at.y));
  };
  // The banner is 150 design units high from the bottom, so a height of 20 lies inside it and 400
  // well above it.
  const test_support::Pixel inBanner = pixel({40, 20});
  const test_support::Pixel aboveBanner = pixel({40, 400});
  // A tolerance of 0 demands the untouched white of the background, so the banner may not tint
  // anything this high up.
  EXPECT_TRUE(test_support::near(aboveBanner, {255, 255, 255}, 0)) << test_support::describe(aboveBanner);
  EXPECT_LT(inBanner.r, 100) << "the banner's dark fill covers the bottom edge";
  EXPECT_LT(inBanner.b, 110);
}

}  // namespace
