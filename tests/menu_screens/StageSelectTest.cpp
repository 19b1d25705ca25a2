// The stage select: its pages and frames for the progress in DataManager,
// the locked-area popup, the page moves by arrow and swipe, and the stage
// tap that starts one stage.
#include <SDL_image.h>

#include "MenuScreenTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/PhysicsWorldScene.h"
#include "screens/ChooseStageScene.h"
#include "ui/BaseScene.h"

namespace {

using menu_test::MenuScreenTest;
using engine::Vec2;

// Opens the stage select on progress prepared beforehand and reads the scene's own fields. The
// tests fill the tables or change DataManager first and call open last, because the pages, covers
// and popup are built from what is there at that moment.
class StageSelectTest : public MenuScreenTest {
 protected:
  // The stage picks the page shown first. The reference is to the running scene and is no longer
  // good once another scene is shown, so a test that opens again must take the new one.
  ChooseStageScene& open(int stage = 1) {
    show(ChooseStageScene::createScene(stage));
    ChooseStageScene* layer = running<ChooseStageScene>();
    EXPECT_NE(layer, nullptr);
    return *layer;
  }


  // The cover node is the mark of a locked stage. An item without a frame counts as not dimmed.
  static bool dimmed(const ChooseStageScene::stageItem& item) {
    return item.framePanel && item.framePanel->getChildByName("lockedCover") != nullptr;
  }

  // Gives an empty string if the popup, its panel or its text is missing, so a comparison with the
  // expected message fails instead of crashing.
  static std::string popupText(const ChooseStageScene& layer) {
    const engine::Node* panel = layer.lockedPopup ? layer.lockedPopup->getChildByName("Panel_1") : nullptr;
    const auto* text = panel ? dynamic_cast<const engine::ui::Text*>(panel->getChildByName("Text")) : nullptr;
    return text ? text->getString() : "";
  }
};

// framesPerPage is read by page index, so it needs an entry for each of the pages. The entries add
// up to stages: 10 stages are 2 pages with 9 and 1 frames.
struct PagesCase {
  int stages;
  int pages;
  std::vector<int> framesPerPage;
};

class StageSelectPages : public StageSelectTest, public testing::WithParamInterface<PagesCase> {};

TEST_P(StageSelectPages, OnePagePerNineStagesWithFramesOnlyForStagesThatExist) {
  const PagesCase& expected = GetParam();
  installProgress(expected.stages, expected.stages);
  ChooseStageScene& layer = open();
  ASSERT_NE(layer.listView, nullptr);
  ASSERT_EQ(layer.pageCount(), expected.pages);
  EXPECT_EQ(layer.stageItems.size(), static_cast<std::size_t>(expected.stages));
  for (int page = 0; page < expected.pages; ++page)
    EXPECT_EQ(visibleFrames(*layer.listView->getItem(page)), expected.framesPerPage[page]) << "page " << page;
  // The list has no gaps: index i is stage i + 1, and slots count from 1 on each page. Index 9 is
  // stage 10 in slot 1 of the second page.
  for (std::size_t i = 0; i < layer.stageItems.size(); ++i) {
    const auto& item = layer.stageItems[i];
    ASSERT_NE(item.numberLabel, nullptr);
    EXPECT_EQ(item.stageNumber, static_cast<int>(i) + 1);
    EXPECT_EQ(item.numberLabel->getString(), std::to_string(i + 1)) << "the stage's global number";
    EXPECT_EQ(item.slot, static_cast<int>(i) % 9 + 1);
    EXPECT_FALSE(dimmed(item));
  }
  EXPECT_EQ(layer.percentForPage(0), 0.0f);
  // The last page stands at 100 %, so the step between pages depends on their number: 100 % with
  // two pages, 25 % with five.
  EXPECT_EQ(layer.percentForPage(static_cast<float>(expected.pages - 1)), expected.pages > 1 ? 100.0f : 0.0f)
      << "a single page is 0 %, never a division by zero";
  // 0 means that nothing is locked. A locked stage gives a higher index, such as 1 for stage 2 in
  // the new player's test.
  EXPECT_EQ(layer.firstLockedIndex, 0);
  EXPECT_FALSE(layer.lockedPopup) << "all stages playable: no popup exists";
}

// A page that is just full, one stage over it, several full pages, and a long list: 100 stages
// fill 11 pages with 99 and put the last one on a twelfth.
INSTANTIATE_TEST_SUITE_P(StageCounts, StageSelectPages,
                         testing::Values(PagesCase{9, 1, {9}}, PagesCase{10, 2, {9, 1}},
                                         PagesCase{45, 5, {9, 9, 9, 9, 9}},
                                         PagesCase{100, 12, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1}}),
                         [](const auto& info) { return std::to_string(info.param.stages) + "Stages"; });

TEST_F(StageSelectTest, WithoutStagesTheOnePageIsEmptyAndNothingIsRead) {
  installProgress(9, 9);
  // Emptied after the load, so stage 5, asked for below, lies past the end of the list. The page
  // count must still be 1, not 0, and the opening page 0.
  data().stageStates.clear();
  ChooseStageScene& layer = open(5);
  EXPECT_EQ(layer.pageCount(), 1);
  EXPECT_TRUE(layer.stageItems.empty());
  EXPECT_EQ(visibleFrames(*layer.listView->getItem(0)), 0);
  EXPECT_EQ(ChooseStageScene::listIndex(), 0);
  EXPECT_FALSE(layer.lockedPopup);
}

TEST_F(StageSelectTest, TheOpeningPageFollowsTheStageAndStaysWithinThePagesThatExist) {
  installProgress(45, 45);
  // The page is (stage - 1) / 9, held between 0 and the last page, here 4. Stage 9 gives 0 and 10
  // gives 1; 46 would give 5 and is held at 4; 0 and -30 are held at 0.
  const std::vector<std::pair<int, float>> cases = {{1, 0}, {9, 0}, {10, 1}, {27, 2}, {45, 4}, {46, 4}, {200, 4},
                                                    {0, 0}, {-30, 0}};
  for (const auto& [stage, page] : cases) {
    SCOPED_TRACE("createScene(" + std::to_string(stage) + ")");
    ChooseStageScene& layer = open(stage);
    EXPECT_EQ(ChooseStageScene::listIndex(), page);
    // page is a float, so this isn't an integer division: page 1 of 0 to 4 stands at 25 %, where
    // whole numbers would give 0.
    EXPECT_NEAR(layer.listView->getScrollPercentHorizontal(), page / 4 * 100, 0.01);
    // An arrow with nowhere to go is made transparent, not removed: the left one on the first
    // page, the right one on the last.
    EXPECT_EQ(layer.scrollLeftButton->getOpacity(), page == 0 ? 0 : 255);
    EXPECT_EQ(layer.scrollRightButton->getOpacity(), page == 4 ? 0 : 255);
  }
}

TEST_F(StageSelectTest, ANewPlayerSeesEighteenStagesWithAllButTheFirstDimmed) {
  // 45 stages exist and one is open. Shown are the area with the open stage and one whole locked
  // area after it, 9 + 9 = 18; the other 27 get no frame.
  installProgress(45, 1);
  ChooseStageScene& layer = open();
  // Counted from 0, so 1 is stage 2.
  EXPECT_EQ(layer.firstLockedIndex, 1);
  ASSERT_EQ(layer.stageItems.size(), 18u);
  EXPECT_EQ(layer.pageCount(), 2);
  EXPECT_FALSE(dimmed(layer.stageItems[0]));
  EXPECT_TRUE(layer.stageItems[0].framePanel->isTouchEnabled());
  for (std::size_t i = 1; i < 18; ++i) {
    EXPECT_TRUE(dimmed(layer.stageItems[i])) << "stage " << i + 1;
    EXPECT_FALSE(layer.stageItems[i].framePanel->isTouchEnabled()) << "locked stages don't react";
  }
  ASSERT_TRUE(layer.lockedPopup);
  EXPECT_FALSE(layer.lockedPopup->isVisible());

  tapNode(layer.scrollRightButton);
  EXPECT_TRUE(layer.lockedPopup->isVisible()) << "the tutorial's second page opens the popup";
  // While the popup is open, page turns are blocked; closing it lifts the block.
  EXPECT_FALSE(layer.canTurnPage);
  // The number is what is left of the 6 clears that open an area. Nothing is cleared in the area
  // before, so all 6 are still asked for.
  EXPECT_EQ(popupText(layer), "前エリアであと6ステージクリアすれば\nこのエリアが解放されます");
}

// The cover of a locked stage is a picture of its own; its padlock must lie
// clear of the band where the stage's number is drawn.
TEST_F(StageSelectTest, ThePadlockOfALockedStageLeavesItsNumberClear) {
  installProgress(18, 1);
  ChooseStageScene& layer = open();
  const auto& item = layer.stageItems[1];
  ASSERT_TRUE(dimmed(item));
  ASSERT_NE(item.numberLabel, nullptr);
  const engine::Size panel = item.framePanel->getContentSize();
  const std::string file = engine::FileLocator::shared().fullPathFor("res/menu/frame_locked.png");
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << file;
  // Brings the picture into a known form, four bytes a pixel in the order red, green, blue, alpha,
  // whatever the file holds. The loop below reads the bytes by that order. The result is a new
  // surface, so the loaded one can go at once.
  SDL_Surface* cover = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // The cover must be as large as the panel, one pixel to one unit. Otherwise the label's position
  // couldn't be used as a pixel row.
  ASSERT_EQ(cover->w, static_cast<int>(panel.width));
  ASSERT_EQ(cover->h, static_cast<int>(panel.height));
  // The digits are about as high as the label's font, around its centre.
  const float centre = item.numberLabel->getPosition().y, half = item.numberLabel->getFontSize() / 2;
  int padlock = 0;
  // Node heights count up from the bottom and picture rows down from the top, so the band is
  // turned over. On a cover 200 high, a label centred at 60 with a font of 40 covers heights 40 to
  // 80, which are rows 120 to 159.
  for (int y = static_cast<int>(cover->h - (centre + half)); y < static_cast<int>(cover->h - (centre - half)); ++y)
    for (int x = 30; x < cover->w - 30; ++x) {
      // Rows are pitch bytes apart, which can be more than the width times 4.
      const auto* rgba = static_cast<const std::uint8_t*>(cover->pixels) + y * cover->pitch + x * 4;
      // Counts pixels that are at least partly opaque and not nearly black: 20, 20, 20 adds up to
      // 60 and passes as dark cover, while 21, 20, 20 is counted.
      if (rgba[3] > 0 && rgba[0] + rgba[1] + rgba[2] > 60) ++padlock;
    }
  SDL_FreeSurface(cover);
  EXPECT_EQ(padlock, 0) << "padlock pixels behind the number";
}

TEST_F(StageSelectTest, TheLockedPopupClosesOnATapAndTurnsBackToTheLastOpenArea) {
  makeProgress(45, 18);
  // Six clears in area 1 and four in area 2, stages 10 to 13. Area 3 needs six from area 2, so the
  // popup must ask for 6 - 4 = 2 more. The clears go in before loadProgress, which brings them to
  // DataManager.
  clear({1, 2, 3, 4, 5, 6, 10, 11, 12, 13});
  loadProgress();
  ChooseStageScene& layer = open();
  ASSERT_EQ(layer.firstLockedIndex, 18);
  ASSERT_EQ(layer.stageItems.size(), 27u) << "stages 19 to 27 dimmed, 28 to 45 not shown";
  EXPECT_EQ(layer.pageCount(), 3);
  for (std::size_t i = 18; i < 27; ++i) EXPECT_TRUE(dimmed(layer.stageItems[i]));

  tapNode(layer.scrollRightButton);
  frames(10);
  EXPECT_FALSE(layer.lockedPopup->isVisible()) << "area 2 is open";
  tapNode(layer.scrollRightButton);
  ASSERT_TRUE(layer.lockedPopup->isVisible());
  EXPECT_EQ(popupText(layer), "前エリアであと2ステージクリアすれば\nこのエリアが解放されます");
  EXPECT_EQ(layer.scrollRightButton->getOpacity(), 0);

  // A swipe over the open popup turns no page; its end closes the popup,
  // and the close turns back to the last open area.
  const int tapsBefore = effectsPlayed("se_tap.mp3");
  // Quick and long enough to turn a page if the popup weren't there. It counts as one closing tap
  // instead, with one tap sound.
  drag({700, 1250}, {100, 1250}, 3);
  EXPECT_EQ(ChooseStageScene::listIndex(), 2);
  EXPECT_EQ(effectsPlayed("se_tap.mp3"), tapsBefore + 1);
  frames(10);
  EXPECT_FALSE(layer.canTurnPage) << "restored only at the end of the closing sequence";
  // Together with the 10 frames before, this makes the 50 that the plain tap below is given too.
  // By then the sequence has closed the popup, turned the page back and allowed page turns again.
  frames(40);
  EXPECT_TRUE(layer.canTurnPage);
  EXPECT_FALSE(layer.lockedPopup->isVisible());
  EXPECT_EQ(ChooseStageScene::listIndex(), 1);
  EXPECT_EQ(layer.listView->currentPage(), 1);
  EXPECT_EQ(layer.scrollRightButton->getOpacity(), 255);

  // It opens again on the next turn, and a plain tap closes it as well.
  tapNode(layer.scrollRightButton);
  ASSERT_TRUE(layer.lockedPopup->isVisible());
  tap({480, 300});
  frames(50);
  EXPECT_FALSE(layer.lockedPopup->isVisible());
  EXPECT_EQ(ChooseStageScene::listIndex(), 1);
}

// One high score and the look it must give: how many stars are lit, and whether the cleared frame
// replaces the plain one.
struct FrameCase {
  int highScore;
  int starsShown;
  bool cleared;
};

class StageFrameLooks : public StageSelectTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(StageFrameLooks, StarsAndTheClearedFrameComeFromTheHighScore) {
  installProgress(18, 18);
  // Set in DataManager after the load and before the scene is built from it. Index 4 is stage 5,
  // the item read below.
  data().stageStates[4].highScore = GetParam().highScore;
  ChooseStageScene& layer = open();
  const auto& item = layer.stageItems[4];
  const int shown = (item.star1->isVisible() ? 1 : 0) + (item.star2->isVisible() ? 1 : 0) + (item.star3->isVisible() ? 1 : 0);
  EXPECT_EQ(shown, GetParam().starsShown);
  if (shown >= 1) {
    EXPECT_TRUE(item.star1->isVisible()) << "stars light from the first";
  }
  // Of these two frames exactly one is visible: frame_002 for a cleared stage, frame_001 for one
  // that isn't.
  EXPECT_EQ(item.framePanel->getChildByName("frame_002")->isVisible(), GetParam().cleared);
  EXPECT_EQ(item.framePanel->getChildByName("frame_001")->isVisible(), !GetParam().cleared);
  EXPECT_FALSE(item.framePanel->getChildByName("frame_003")->isVisible()) << "the bonus frame is the bonus select's";
}

// 7 lies outside the three star grades: the stage counts as cleared, yet no star is lit. The stars
// therefore can't come from a plain "at least 1, 2 or 3".
INSTANTIATE_TEST_SUITE_P(HighScores, StageFrameLooks,
                         testing::Values(FrameCase{0, 0, false}, FrameCase{1, 1, true}, FrameCase{2, 2, true},
                                         FrameCase{3, 3, true}, FrameCase{7, 0, true}),
                         [](const auto& info) { return "HighScore" + std::to_string(info.param.highScore); });

TEST_F(StageSelectTest, TheRightArrowStopsAtTheLastPageWhenEveryStageIsOpen) {
  installProgress(27, 27);
  ChooseStageScene& layer = open();
  // Three pages allow two turns from the first, so the last two of the four taps must do nothing.
  for (int i = 0; i < 4; ++i) {
    tapNode(layer.scrollRightButton);
    frames(10);
  }
  EXPECT_EQ(ChooseStageScene::listIndex(), 2);
  EXPECT_EQ(layer.listView->currentPage(), 2);
  EXPECT_EQ(layer.scrollRightButton->getOpacity(), 0);
  EXPECT_EQ(layer.scrollLeftButton->getOpacity(), 255);
  tapNode(layer.scrollLeftButton);
  frames(10);
  EXPECT_EQ(ChooseStageScene::listIndex(), 1);
  EXPECT_EQ(layer.scrollRightButton->getOpacity(), 255);
}

TEST_F(StageSelectTest, SwipesTurnPagesByDistanceAndSpeedAndSnapBackOtherwise) {
  installProgress(45, 45);
  // Stage 10 opens the second of five pages, which leaves room to turn both ways.
  ChooseStageScene& layer = open(10);
  ASSERT_EQ(ChooseStageScene::listIndex(), 1);

  drag({600, 1250}, {560, 1250}, 30);  // slow and short: back to where it began
  frames(20);
  EXPECT_EQ(ChooseStageScene::listIndex(), 1);
  EXPECT_EQ(layer.listView->currentPage(), 1);

  drag({600, 1250}, {500, 1250}, 3);  // a quick flick to the left: the next page
  frames(20);
  EXPECT_EQ(ChooseStageScene::listIndex(), 2);
  EXPECT_EQ(layer.listView->currentPage(), 2);

  // The same 100 units as the flick above, but 2.5 a step instead of about 33. The distance is
  // equal, so the speed alone decides that this one snaps back.
  drag({160, 1250}, {260, 1250}, 40);  // slow, 100 units: no turn
  frames(20);
  EXPECT_EQ(ChooseStageScene::listIndex(), 2);

  // 510 units at 8.5 a step. Moving to the right leads to the page before.
  drag({140, 1250}, {650, 1250}, 60);  // slow but past 480 units: the page before
  frames(20);
  EXPECT_EQ(ChooseStageScene::listIndex(), 1);
  EXPECT_EQ(layer.listView->currentPage(), 1);
}

TEST_F(StageSelectTest, ATapOnAPlayableStageStartsItThroughAWhiteFade) {
  installProgress(18, 18);
  // Stage 7 needs a row it can be played from, since the test follows the tap into the game scene.
  insertPlayableStage(*StageDAO::getInstance(), 7);
  data().isBonusMode = true;  // left over from the bonus stages
  recordTrace();
  ChooseStageScene& layer = open();
  const engine::Node* frame = layer.stageItems[6].framePanel;
  tapNode(frame);
  EXPECT_EQ(effectsPlayed("se_tap_stage.mp3"), 1);
  EXPECT_EQ(adCalls().back(), "releaseIcon");
  frames(5);
  // 5 frames after the tap nothing is chosen yet; 15 frames after it the stage is set, the bonus
  // mode cleared and the scene change under way.
  EXPECT_EQ(data().currentStage, 0) << "the stage starts after the frame's little bounce";
  frames(10);
  EXPECT_EQ(data().currentStage, 7);
  EXPECT_FALSE(data().isBonusMode);
  EXPECT_TRUE(engine::SceneStack::shared().isChanging());
  frames(40);
  ASSERT_EQ(sceneChanges.size(), 2u);
  EXPECT_EQ(sceneChanges.back(), "PhysicsWorldScene");
}

TEST_F(StageSelectTest, TwoQuickTapsOnStagesStartOneSceneChange) {
  installProgress(18, 18);
  // Both stages get a playable row, so a second start could really happen if the later taps
  // weren't ignored.
  insertPlayableStage(*StageDAO::getInstance(), 2);
  insertPlayableStage(*StageDAO::getInstance(), 3);
  ChooseStageScene& layer = open();
  tapNode(layer.stageItems[1].framePanel);
  frames(2);
  tapNode(layer.stageItems[2].framePanel);
  frames(2);
  tapNode(layer.stageItems[1].framePanel);
  EXPECT_EQ(effectsPlayed("se_tap_stage.mp3"), 1) << "later taps are ignored";
  frames(80);
  // The first tap decides, not the last.
  EXPECT_EQ(data().currentStage, 2);
  EXPECT_EQ(std::count(sceneChanges.begin(), sceneChanges.end(), "PhysicsWorldScene"), 1);
  // Nothing may be left waiting either, or a second game scene could still follow after the count.
  EXPECT_FALSE(engine::SceneStack::shared().hasPendingChanges());
}

TEST_F(StageSelectTest, ATapThatMovedFiveUnitsStartsNothing) {
  installProgress(18, 18);
  ChooseStageScene& layer = open();
  const Vec2 at = centreOf(*layer.stageItems[3].framePanel);
  // 6 units up is past the limit of 5, so it is no longer a tap. The drag further down, 3 across
  // and 2 up, is about 3.6 long and stays under it.
  drag(at, at + Vec2(0, 6), 2);
  frames(30);
  EXPECT_EQ(effectsPlayed("se_tap_stage.mp3"), 0);
  EXPECT_EQ(sceneChanges.size(), 1u);
  drag(at, at + Vec2(3, 2), 2);  // still a tap
  EXPECT_EQ(effectsPlayed("se_tap_stage.mp3"), 1);
}

TEST_F(StageSelectTest, EntryShowsTheAdsStartsTheMusicAndFadesTheMapIn) {
  installProgress(18, 18);
  // Starts before the scene is made, so that the calls of its entry are in the list.
  recordTrace();
  ChooseStageScene& layer = open();
  EXPECT_EQ(adCalls(), (std::vector<std::string>{"showNendBanner", "loadIconForStage", "showIconForStage"}));
  EXPECT_EQ(callsOf("playMusic", "sound/bgm_main.mp3"), 1);
  // Read before the fade has run its course; 60 frames later the map is fully opaque.
  EXPECT_LT(layer.rootNode->getOpacity(), 255);
  frames(60);
  EXPECT_EQ(layer.rootNode->getOpacity(), 255);
  EXPECT_FALSE(data().isResumingFromPause);

  // Entering a second time leaves the count at 1, so the scene starts the track only if it isn't
  // playing yet.
  show(ChooseStageScene::createScene(1));
  EXPECT_EQ(callsOf("playMusic", "sound/bgm_main.mp3"), 1) << "music already playing goes on";
}

}  // namespace
