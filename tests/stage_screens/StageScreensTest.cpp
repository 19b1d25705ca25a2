// The stage display, the end of a stage and the pause menu on a real stage.
#include <cstring>
#include <filesystem>

#include "StageScreensFixture.h"
#include "db/AdTextDAO.h"
#include "db/UserSettingDAO.h"
#include "db/UserStateDAO.h"
#include "engine/ui/Text.h"
#include "files/TempDir.h"
#include "layout/DamagedLayoutCopy.h"
#include "game/PopupMenu.h"
#include "game/PlayArea.h"
#include "game/StageDisplay.h"

namespace stage_screens_test {
namespace {

using engine::Vec2;

// A missing label reads as "<missing>", so the comparison fails with a readable text and nothing
// is dereferenced.
std::string textOf(engine::ui::Text* label) { return label ? label->getString() : "<missing>"; }

TEST_F(StageScreensFixture, TheDisplayCountsDefeatsEnemiesCutsAndTheFirstStarsNeed) {
  PhysicsWorldScene& stage = startStage(5, 3);
  StageDisplay* display = StageDisplay::of(stage);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(textOf(display->defeatedLabel), "0");
  EXPECT_EQ(textOf(display->totalEnemiesLabel), "1");
  EXPECT_EQ(textOf(display->cutsLeftLabel), "3");
  // This label is looked up by its layout name. If it is missing or of another type, the cast
  // gives null and textOf turns that into a failed comparison.
  EXPECT_EQ(textOf(dynamic_cast<engine::ui::Text*>(find(display, "text_005"))), std::to_string(stage.starThreshold1));
  EXPECT_FALSE(display->starAnimationPlayed());

  // The state after one cut that removed the single enemy, set by hand: 1 − 0 = 1 defeated and 3 −
  // 1 = 2 cuts left. The labels are read after scoreUpdate() has brought them up to date.
  stage.cutCount = 1;
  stage.enemyCount = 0;
  stage.clearLevel = 1;
  stage.scoreUpdate();
  EXPECT_EQ(textOf(display->defeatedLabel), "1");
  EXPECT_EQ(textOf(display->cutsLeftLabel), "2");
  EXPECT_TRUE(display->starAnimationPlayed());
}

TEST_F(StageScreensFixture, AnEmptyAdTableOnATallScreenMeansNoBand) {
  // The size is set before the stage is built. At 1800 a filled table does give a band, so here it
  // is the empty table that keeps it away.
  engine::Screen::shared().setDesignSize({960, 1800});
  PhysicsWorldScene& stage = startStage();
  EXPECT_TRUE(StageDisplay::of(stage)->textAds().empty());
  EXPECT_EQ(stage.getChildByName("textAdPanel"), nullptr);
  // The menu button then copies no entry.
  data().currentTextAd = {"kept", "https://example.invalid/"};
  tap(StageDisplay::of(stage)->menuButton);
  frames(20);
  // The entry put in before the tap serves as a marker: had the button copied an ad, this text
  // would be gone.
  EXPECT_EQ(data().currentTextAd.text, "kept");
  // Nor has the pause menu a band.
  auto* menu = dynamic_cast<PopupMenu*>(engine::SceneStack::shared().runningScene());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(find(menu, "textAdLabel"), nullptr);
}

TEST_F(StageScreensFixture, ThePauseMenuShowsTheBackgroundAsItWasWhenTheMenuOpened) {
  PhysicsWorldScene& stage = startStage(5, 3);
  ASSERT_NE(stage.backgroundTimeline, nullptr);
  // One round trip: wait, open the menu, note the background frame it shows, take its picture and
  // go back to the stage. The frame number is part of the file name, so two different moments give
  // two files. The caller owns the returned surface.
  const auto menuFrame = [&](int wait) {
    frames(wait);
    tap(StageDisplay::of(stage)->menuButton);
    frames(20);
    auto* menu = dynamic_cast<PopupMenu*>(engine::SceneStack::shared().runningScene());
    EXPECT_NE(menu, nullptr);
    const int shown = data().pauseBackgroundFrame;
    SDL_Surface* picture = shoot("pause-menu-at-" + std::to_string(shown) + ".png");
    // Closing the menu puts the stage back on top, so that the next round finds its menu button
    // again.
    if (menu) tap(menu->playButton);
    frames(3);
    return std::pair{shown, picture};
  };
  const auto [first, firstPicture] = menuFrame(40);
  // Read after the first round trip, this is where the background stands when the second wait
  // begins. With one timeline frame for each stepped frame, the second menu can show at most 150
  // waited and 20 opening frames more: from 45, no more than 215.
  const int playing = stage.backgroundTimeline->getCurrentFrame();
  const auto [later, laterPicture] = menuFrame(150);
  EXPECT_GT(first, 0);
  EXPECT_GT(later, first);
  EXPECT_LE(later, playing + 150 + 20);
  // Both pictures are needed from here on, since the loops read their pixels directly.
  ASSERT_TRUE(firstPicture && laterPicture);
  int differing = 0;
  // A sample of every fourth pixel in both directions is enough to tell the pictures apart.
  for (int y = 0; y < firstPicture->h; y += 4)
    for (int x = 0; x < firstPicture->w; x += 4) {
      const auto at = [x, y](SDL_Surface* surface) {
        return static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
      };
      // Compares red, green and blue and leaves out alpha; a differing pixel adds 1.
      differing += std::memcmp(at(firstPicture), at(laterPicture), 3) != 0;
    }
  EXPECT_GT(differing, 50) << "the two menus show different moments of the background";
  SDL_FreeSurface(firstPicture);
  SDL_FreeSurface(laterPicture);
}

// The map check keeps enemies below this edge on every screen, so it must
// be where the display really ends: on the smallest and the tallest screen,
// and on both sides of the line from which the text-ad band is shown.
TEST_F(StageScreensFixture, TheDisplayEndsWhereThePlayAreaSaysItDoes) {
  data().currentStage = 5;
  // The stage row goes in once, before the loop; each height then needs just start(), as
  // startStage() would insert the row again.
  insertStage(5, 2, game_test::fixtureText("blue-block-on-a-pillar.tmx"));
  for (const float height : {1440.0f, 1590.0f, 1591.0f, 2080.0f}) {
    engine::Screen::shared().setDesignSize({960, height});
    PhysicsWorldScene& stage = start();
    engine::Node* bar = find(StageDisplay::of(stage), "naviBar");
    ASSERT_NE(bar, nullptr);
    // The bar's local (0, 0) is its lower edge and (0, height) its upper one, so both ends of the
    // display are compared in world coordinates.
    EXPECT_FLOAT_EQ(bar->convertToWorldSpace({0, 0}).y, play_area::displayBottom(height)) << height;
    EXPECT_FLOAT_EQ(bar->convertToWorldSpace({0, bar->getContentSize().height}).y, play_area::displayTop(height))
        << height;
  }
}

TEST_F(StageScreensFixture, OnATallScreenTheSnapshotsBannerLeavesTheAdBandClear) {
  engine::Screen::shared().setDesignSize({960, 1800});
  // The rows are what the table is filled from, and they must be stored before the stage starts,
  // because the band is expected as soon as the stage is there.
  AdTextDAO::getInstance()->rows = {{"1", "ad line", "https://example.invalid/", "https://example.invalid/"}};
  ASSERT_EQ(AdTextDAO::getInstance()->insertParseData(), 0);
  const std::string directory = std::string(CLEAVIX_BINARY_DIR) + "/test-output";
  std::filesystem::create_directories(directory);
  // Starts the stage with the given banner and returns its snapshot as RGBA, to be freed by the
  // caller. The first call inserts the stage row and the second reuses it, so the banner text is
  // what differs between the two runs.
  const auto snapshot = [&](const std::string& banner, bool first) {
    // Set before the start: the snapshot is already there when the stage is handed back, so a
    // later text would miss it.
    data().imageInsertStr = banner;
    PhysicsWorldScene& stage = first ? startStage() : start();
    EXPECT_FALSE(stage.getChildByName("textAdPanel") == nullptr) << "the band is there";
    const std::string path = directory + "/snapshot-" + (banner.empty() ? "plain" : "banner") + ".png";
    EXPECT_TRUE(stage.screenshotTexture && stage.screenshotTexture->savePng(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    SDL_Surface* picture = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    // SDL_FreeSurface accepts null, so a failed load needs no branch of its own here.
    SDL_FreeSurface(loaded);
    return picture;
  };
  SDL_Surface* plain = snapshot("", true);
  SDL_Surface* withBanner = snapshot("STAGE BANNER", false);
  ASSERT_TRUE(plain && withBanner);
  ASSERT_EQ(plain->h, withBanner->h);
  // The band takes the top 150 of 1800 design units, scaled to the picture's rows: a picture 1200
  // pixels high gives 1200 × 150 / 1800 = 100 rows, counted from the top.
  const int bandRows = plain->h * 150 / 1800;
  int inBand = 0, elsewhere = 0;
  for (int y = 0; y < plain->h; ++y)
    for (int x = 0; x < plain->w; x += 2) {
      const auto* a = static_cast<const std::uint8_t*>(plain->pixels) + y * plain->pitch + x * 4;
      const auto* b = static_cast<const std::uint8_t*>(withBanner->pixels) + y * withBanner->pitch + x * 4;
      // The conditional picks which counter grows, by whether the row belongs to the band.
      if (std::memcmp(a, b, 3) != 0) (y < bandRows ? inBand : elsewhere) += 1;
    }
  // This check gives the next one its meaning: without a visible banner, a band free of
  // differences would prove nothing.
  EXPECT_GT(elsewhere, 100) << "the banner is in the snapshot";
  EXPECT_EQ(inBand, 0) << "the banner lies over the advertisement band";
  int bandText = 0;
  for (int y = 0; y < bandRows; ++y)
    for (int x = 0; x < plain->w; x += 2) {
      const auto* a = static_cast<const std::uint8_t*>(plain->pixels) + y * plain->pitch + x * 4;
      // Counts nearly white pixels as text. The channel sum runs up to 765, so (220, 210, 200)
      // with 630 counts, while (200, 200, 200) with exactly 600 does not.
      bandText += a[0] + a[1] + a[2] > 600;
    }
  EXPECT_GT(bandText, 50) << "the band's first line is in the snapshot";
  SDL_FreeSurface(plain);
  SDL_FreeSurface(withBanner);
}

// A tall phone: 720 × 1560 pixels are 2080 design units high, far more than
// the backgrounds' 1704. The stage's and the pause menu's backgrounds still
// reach every edge.
TEST_F(StageScreensFixture, OnATallPhoneTheStageAndThePauseMenuBackgroundsFillTheWindow) {
  // SetUp has already opened a device of another size, so it is closed before the tall one opens;
  // TearDown closes this one. The design size has to follow, since pixel() maps design points to
  // pixels through it: at 720 pixels for 960 units, x = 480 is column 360.
  engine::GraphicsDevice::close();
  std::string error;
  ASSERT_TRUE(engine::GraphicsDevice::open({.headless = true, .widthPixels = 720, .heightPixels = 1560}, &error)) << error;
  engine::Screen::shared().setDesignSize({960, 2080});
  PhysicsWorldScene& stage = startStage(5, 3);
  frames(5);
  // Above the floor and below the display, left and right of the play field.
  const std::vector<Vec2> edges{{300, 130}, {700, 130}, {300, 1700}, {700, 1760}, {480, 1915}};
  // An assertion that fails in here leaves the lambda and not the test, so the second picture is
  // still tried.
  const auto expectFilled = [&](const char* name) {
    SDL_Surface* frame = shoot(name);
    ASSERT_NE(frame, nullptr);
    for (Vec2 p : edges) {
      const engine::Color3 c = pixel(frame, p);
      // Pure black sums to 0, and a dark but painted pixel such as (25, 20, 20) reaches 65 and
      // passes.
      EXPECT_GT(c.r + c.g + c.b, 60) << name << ": black at " << p.x << ", " << p.y;
    }
    SDL_FreeSurface(frame);
  };
  expectFilled("tall-stage.png");
  tap(StageDisplay::of(stage)->menuButton);
  frames(20);
  ASSERT_NE(dynamic_cast<PopupMenu*>(engine::SceneStack::shared().runningScene()), nullptr);
  expectFilled("tall-pause-menu.png");
}

TEST_F(StageScreensFixture, TheWeakFlagBandShowsTheGamesOwnLine) {
  // No ad row is stored, so the one entry must come from the flag. Its "#" stands where a stored
  // ad has a web address.
  data().appWeakReqFlag = true;
  const auto entries = StageDisplay::loadTextAds(1);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].url, "#");
}

// One way for a stage to end. The expected values are texts because the table's cells are read
// back as texts.
struct EndCase {
  const char* what;
  int stage;
  int storedHighScore;  // -1: not cleared yet
  bool tutorialNeeded;
  int clearLevel;
  const char* expectedHighScore;
  const char* nextPlayable;  // row stage + 1
};

class StageEnd : public StageScreensFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(StageEnd, StoresTheResultAndUnlocksAsTheOutcomeAsks) {
  const EndCase& c = GetParam();
  data().isTutorialNeeded = c.tutorialNeeded;
  // An earlier result must be in the table before the stage runs; −1 skips this and leaves the
  // stage uncleared.
  if (c.storedHighScore >= 0) clear({c.stage}, c.storedHighScore);
  PhysicsWorldScene& stage = startStage(c.stage);
  // The lesson of stages 1 to 3 is dismissed at once.
  data().isTutorialActive = false;
  // The outcome is set by hand and showResult() called directly, so the test covers the storing
  // and needs no play.
  stage.clearLevel = c.clearLevel;
  stage.showResult();
  UserStateDAO& table = *UserStateDAO::getInstance();
  EXPECT_EQ(table.getOneDataById(c.stage, "highScore"), c.expectedHighScore) << c.what;
  EXPECT_EQ(table.getOneDataById(c.stage + 1, "playable"), c.nextPlayable) << c.what;
  // Holds for each outcome, a failure included.
  EXPECT_EQ(UserSettingDAO::getInstance()->getOneDataById(1, "lastPlayedStage"), std::to_string(c.stage)) << c.what;
  ASSERT_NE(stage.getResultLayer(), nullptr);
  EXPECT_TRUE(stage.isStagePaused());
}

// In the third row a stored 3 meets a new 1 and stays 3. In the last, 1 rises to 3 but stage 2
// stays closed: it is the first clear of stage 1 in the tutorial that opens it. Outside the
// tutorial a first clear leaves the next row at 0.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, StageEnd,
    ::testing::Values(EndCase{"a failure stores nothing but the last stage", 5, -1, false, 0, "0", "0"},
                      EndCase{"a first clear", 5, -1, false, 2, "2", "0"},
                      EndCase{"a lower replay keeps the better score", 5, 3, false, 1, "3", "0"},
                      EndCase{"stage 1 cleared opens stage 2 in the tutorial", 1, -1, true, 1, "1", "1"},
                      EndCase{"stage 1 improved later leaves stage 2 as it is", 1, 1, true, 3, "3", "0"}));

TEST_F(StageScreensFixture, TheMenuPushesThePauseMenuAndBackResumesTheSameStage) {
  PhysicsWorldScene& stage = startStage(5, 3);
  frames(40);
  // Starting the stage may count as a scene change too, so the test compares against the count at
  // this point.
  const int scenesBefore = sceneChanges;
  tap(StageDisplay::of(stage)->menuButton);
  frames(20);
  ASSERT_EQ(engine::SceneStack::shared().depth(), 2u);
  auto* menu = dynamic_cast<PopupMenu*>(engine::SceneStack::shared().runningScene());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(sceneChanges, scenesBefore + 1);
  EXPECT_EQ(effectsPlayed("se_tap.mp3"), 1);

  // Touches on the menu's empty parts reach nothing under it.
  tap(Vec2{60, 60});
  tap(menu->playButton);
  // The second tap comes before any frame has run, as from a quick double tap. It must not leave
  // the stage as well, so the depth has to be 1 afterwards.
  tap(menu->playButton);
  frames(3);
  EXPECT_EQ(engine::SceneStack::shared().depth(), 1u);
  EXPECT_EQ(PhysicsWorldScene::current(), &stage) << "the same stage, not a new one";
  EXPECT_FALSE(data().isResumingFromPause) << "the stage's entry read and cleared it";
  EXPECT_EQ(stage.getChildByName("shareText"), nullptr) << "no second banner";
}

TEST_F(StageScreensFixture, AStrokeUnderwayWhenThePauseMenuOpensCutsNothing) {
  PhysicsWorldScene& stage = startStage(5, 3);
  frames(40);
  const std::size_t blocks = stage.sliceableBodies.size();
  auto& touches = engine::TouchDispatcher::shared();
  // On the line from the block through the corner (0, 0), where a cancelled
  // touch, which has no place of its own, would end as a lift.
  ASSERT_EQ(blocks, 1u);
  const Vec2 centre = stage.sliceableBodies[0]->position();
  // Scaling the centre keeps both ends on the line through the origin, one on each side of the
  // block: a centre of (480, 600) gives a stroke from (768, 960) to (192, 240).
  const Vec2 from = centre * 1.6f, to = centre * 0.4f;
  touches.dispatch(engine::TouchPhase::Began, {1, from, from, from});
  touches.dispatch(engine::TouchPhase::Moved, {1, to, from, from});
  // Opened by a direct call, since tap() would send touch id 1, which is the stroke's own.
  StageDisplay::of(stage)->openPauseMenu();
  frames(1);  // the menu comes in and the touch is cancelled
  // The finger lifts after its touch was cancelled, and this late end must not complete the cut.
  touches.dispatch(engine::TouchPhase::Ended, {1, to, to, from});
  frames(20);
  EXPECT_EQ(stage.cutCount, 0);
  EXPECT_EQ(stage.sliceableBodies.size(), blocks);
  EXPECT_EQ(effectsPlayed("se_slash.mp3"), 0);

  // Back on the stage, the same stroke cuts.
  tap(dynamic_cast<PopupMenu*>(engine::SceneStack::shared().runningScene())->playButton);
  frames(3);
  touches.dispatch(engine::TouchPhase::Began, {1, from, from, from});
  touches.dispatch(engine::TouchPhase::Moved, {1, to, from, from});
  touches.dispatch(engine::TouchPhase::Ended, {1, to, to, from});
  // The counter-check: left alone, the stroke does cut, so the zero above came from the menu and
  // not from a stroke that misses the block.
  EXPECT_EQ(stage.cutCount, 1);
}

// A damaged pause-menu layout must not leave a menu without buttons that
// takes every touch: the menu then does not open and the stage goes on.
class DamagedMenu : public StageScreensFixture, public ::testing::WithParamInterface<layout_damage::Damage> {
 protected:
  void SetUp() override {
    // The game opens first with its resources whole; the damaged layout is put in place after that
    // and before a stage starts.
    StageScreensFixture::SetUp();
    ASSERT_TRUE(layout_damage::placeDamagedCopy(CLEAVIX_RESOURCE_DIR, "res/menu.csb", folder, GetParam()));
  }
  // A member and not a local of SetUp, so that the folder lasts through the test body and
  // TearDown.
  files_test::TempDir folder;
};

TEST_P(DamagedMenu, TheMenuButtonNeverLeavesThePlayerStuck) {
  PhysicsWorldScene& stage = startStage(5, 3);
  frames(40);
  tap(StageDisplay::of(stage)->menuButton);
  frames(20);
  // Two outcomes are accepted, depending on the damage: a menu that has its play button, or no
  // menu and a log line. Both must end on the same stage at depth 1.
  if (auto* menu = dynamic_cast<PopupMenu*>(engine::SceneStack::shared().runningScene())) {
    ASSERT_NE(menu->playButton, nullptr) << "a menu without a way back";
    tap(menu->playButton);
    frames(3);
  } else {
    EXPECT_TRUE(logs.contains("menu")) << "one line says why no menu opened";
  }
  ASSERT_EQ(PhysicsWorldScene::current(), &stage);
  ASSERT_EQ(engine::SceneStack::shared().depth(), 1u);
  const Vec2 from{500, 400}, to{580, 120};
  swipe(from, to);
  // A counted cut shows that touches reach the stage again, which the scene depth alone would not.
  EXPECT_EQ(stage.cutCount, 1) << "the stage plays on";
}

// GoogleTest builds each test's name from the damage's name, so these names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedMenu, ::testing::ValuesIn(layout_damage::kinds()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageScreensFixture, RetryFromTheMenuStartsTheStageAfreshWithItsBanner) {
  PhysicsWorldScene& first = startStage(5, 3);
  frames(40);
  tap(StageDisplay::of(first)->menuButton);
  frames(20);
  auto* menu = dynamic_cast<PopupMenu*>(engine::SceneStack::shared().runningScene());
  ASSERT_NE(menu, nullptr);
  // Raised by hand so that the check below has something to show: retry must lower it, or the new
  // stage would be entered as a resumed one.
  data().isResumingFromPause = true;
  tap(menu->retryButton);
  tap(menu->retryButton);
  // Checked before a frame runs, so it is the tap itself that cleared the flag and not the entry
  // of the new stage.
  EXPECT_FALSE(data().isResumingFromPause);
  frames(60);
  EXPECT_EQ(engine::SceneStack::shared().depth(), 1u);
  // The stage is asked for anew, because `first` refers to the one that retry replaced.
  PhysicsWorldScene* again = PhysicsWorldScene::current();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->screenshotTexture, nullptr) << "a fresh start takes its snapshot";
}

TEST_F(StageScreensFixture, AStageWithItsDisplayAndThePauseMenuDrawn) {
  PhysicsWorldScene& stage = startStage(5, 3);
  frames(5);
  SDL_Surface* frame = shoot("stage-with-display.png");
  ASSERT_NE(frame, nullptr);
  // 1704 high is a tall screen: the bar hangs 150 lower, under the band.
  const engine::Color3 bar = pixel(frame, {480, 1360}), box = pixel(frame, {100, 1415});
  // Colours are checked by range and relation, not by exact value: (120, 80, 50) passes as wood
  // because red leads blue by more than 40 and stays under 180.
  EXPECT_TRUE(bar.r > bar.b + 40 && bar.r < 180) << "the wooden bar at the top";
  EXPECT_TRUE(box.r > 230 && box.g > 210 && box.b > 170) << "the cream counter box";
  // Freed here because the same variable takes the menu's picture next.
  SDL_FreeSurface(frame);

  tap(StageDisplay::of(stage)->menuButton);
  frames(20);
  frame = shoot("pause-menu.png");
  ASSERT_NE(frame, nullptr);
  const engine::Color3 back = pixel(frame, {480, 1120}), panel = pixel(frame, {200, 852});
  EXPECT_TRUE(back.g > back.r + 40 && back.g > back.b + 40) << "the green back button";
  EXPECT_TRUE(panel.r > 230 && panel.g > 210) << "the cream menu panel";
  SDL_FreeSurface(frame);
}

}  // namespace
}  // namespace stage_screens_test
