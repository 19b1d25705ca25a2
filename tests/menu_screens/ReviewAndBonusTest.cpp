// The way to the bonus stages: the stage select's review button and its
// prompt, the bonus-stage select with its pages from "userreviewstate", the
// popup that announces the unlocked bonus stages once, and the way back.
#include "MenuScreenTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/ChooseStageScene.h"
#include "screens/ReviewStageScene.h"

namespace {

using menu_test::MenuScreenTest;

// The tests set flags in DataManager, tap the real buttons and follow the scene changes. With no
// review done and no weak request flag, the review button opens a prompt; with either one set, it
// fades straight to the bonus select. A yes in the prompt sets the review, bonus mode and pending
// announcement flags and changes the scene at once; the bonus select then shows its popup while
// the announcement is pending, and closing it clears that flag. Each select keeps its own page
// index, read through its static listIndex, so pages can be checked on a screen that is no longer
// running.
class ReviewAndBonusTest : public MenuScreenTest {
 protected:
  ChooseStageScene& openSelect() {
    show(ChooseStageScene::createScene(1));
    ChooseStageScene* layer = running<ChooseStageScene>();
    EXPECT_NE(layer, nullptr);
    return *layer;
  }
  ReviewStageScene& openBonus(int stage = 1) {
    show(ReviewStageScene::createScene(stage));
    ReviewStageScene* layer = running<ReviewStageScene>();
    EXPECT_NE(layer, nullptr);
    return *layer;
  }

  // The badge is two nodes, one for the pressed look and one for the resting look, and the tests
  // expect at most one of them to be visible.
  static engine::Node* badge(const StageSelectLayer& layer, bool pressed) {
    return layer.rootNode->getChildByName(pressed ? "button_revue_003_new_001" : "button_revue_003_new_002");
  }
  // Null when the popup, its panel or the button is missing, so that a tap on the result fails the
  // test's assertion instead of crashing.
  static engine::ui::Button* popupButton(engine::Node* popup, const char* name) {
    engine::Node* panel = popup ? popup->getChildByName("Panel_1") : nullptr;
    return panel ? dynamic_cast<engine::ui::Button*>(panel->getChildByName(name)) : nullptr;
  }
  // An empty string stands for a missing popup, panel or text, so a comparison with the expected
  // message fails cleanly. It works for the review prompt and the unlocked popup, which both keep
  // their text in "Panel_1".
  static std::string popupText(engine::Node* popup) {
    engine::Node* panel = popup ? popup->getChildByName("Panel_1") : nullptr;
    auto* text = panel ? dynamic_cast<engine::ui::Text*>(panel->getChildByName("Text")) : nullptr;
    return text ? text->getString() : "";
  }
};

struct BadgeCase {
  bool reviewed;
  bool weakRequest;
  bool badgeShown;
};

class ReviewBadge : public ReviewAndBonusTest, public testing::WithParamInterface<BadgeCase> {};

TEST_P(ReviewBadge, ShowsOnlyWhileAReviewIsStillWanted) {
  installProgress(18, 18);
  // Set after the load, which fills DataManager, and before the select opens and chooses its
  // badge.
  data().isReviewDone = GetParam().reviewed;
  data().appWeakReqFlag = GetParam().weakRequest;
  ChooseStageScene& layer = openSelect();
  EXPECT_EQ(badge(layer, false)->isVisible(), GetParam().badgeShown);
  // Without a touch the pressed badge stays hidden, whatever the flags say.
  EXPECT_FALSE(badge(layer, true)->isVisible());
}

// All four combinations of the two flags: either one is enough to hide the badge.
INSTANTIATE_TEST_SUITE_P(States, ReviewBadge,
                         testing::Values(BadgeCase{false, false, true}, BadgeCase{true, false, false},
                                         BadgeCase{false, true, false}, BadgeCase{true, true, false}));

TEST_F(ReviewAndBonusTest, TheReviewButtonAsksFirstAndNoLeavesEverythingAsItWas) {
  installProgress(18, 18);
  ChooseStageScene& layer = openSelect();
  engine::Node* review = layer.rootNode->getChildByName("button_revue");
  const engine::Vec2 at = centreOf(*review);
  // Began and Ended are sent separately, because a whole tap would be over before the pressed look
  // could be checked.
  touch(engine::TouchPhase::Began, at, at);
  EXPECT_TRUE(badge(layer, true)->isVisible()) << "the badge is pressed with the button";
  EXPECT_FALSE(badge(layer, false)->isVisible());
  touch(engine::TouchPhase::Ended, at, at);
  EXPECT_FALSE(badge(layer, true)->isVisible());
  EXPECT_TRUE(badge(layer, false)->isVisible());
  EXPECT_EQ(effectsPlayed("se_tap.mp3"), 1);

  engine::Node* prompt = layer.getChildByName("reviewParent");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(popupText(prompt), "review!") << "the master data's review text";
  // The prompt is answered with yes or no, so the sign of the plain announcement stays hidden.
  EXPECT_FALSE(prompt->getChildByName("Panel_1")->getChildByName("popup_ok")->isVisible());
  frames(31);

  // Nothing under the prompt reacts meanwhile.
  tapNode(layer.stageItems[0].framePanel);
  // The stage's own tap sound is the witness: had the touch reached the frame, it would have been
  // played.
  EXPECT_EQ(effectsPlayed("se_tap_stage.mp3"), 0);

  tapNode(popupButton(prompt, "button_revue_no"));
  frames(20);
  EXPECT_EQ(layer.getChildByName("reviewParent"), nullptr) << "gone after its closing frames";
  EXPECT_FALSE(data().isReviewDone);
  EXPECT_FALSE(data().isBonusMode);
  // The refusal is checked in the database as well as in memory, since a saved flag would outlast
  // the screen.
  EXPECT_EQ(settingCell(*UserSettingDAO::getInstance(), "isReviewDone"), "0");
  EXPECT_EQ(running<ChooseStageScene>(), &layer);
}

TEST_F(ReviewAndBonusTest, YesUnlocksTheBonusStagesWhoseSelectAnnouncesThemOnce) {
  installProgress(18, 18, 5);
  ChooseStageScene& layer = openSelect();
  tapNode(layer.rootNode->getChildByName("button_revue"));
  frames(31);
  tapNode(popupButton(layer.getChildByName("reviewParent"), "button_revue_yes"));
  // The flags are already set when the tap returns, before any frame runs, so the next scene finds
  // them on entry.
  EXPECT_TRUE(data().isReviewDone);
  EXPECT_TRUE(data().isBonusMode);
  EXPECT_TRUE(data().isBonusReleasePending);
  EXPECT_EQ(settingCell(*UserSettingDAO::getInstance(), "isReviewDone"), "1");
  // A single frame completes the change; a fade would still be under way, as the test with the
  // review already done shows.
  frames(1);
  ASSERT_EQ(sceneChanges, (std::vector<std::string>{"ChooseStageScene", "ReviewStageScene"})) << "without a fade";

  ReviewStageScene* bonus = running<ReviewStageScene>();
  ASSERT_NE(bonus, nullptr);
  engine::Node* popup = bonus->getChildByName("transitonPopup");
  ASSERT_NE(popup, nullptr) << "open at once on entry";
  EXPECT_EQ(popupText(popup), "ボーナスステージが解放されました！");
  EXPECT_TRUE(popup->getChildByName("Panel_1")->getChildByName("popup_ok")->isVisible());
  // The announcement turns the prompt's dressing round: the OK sign shows and the yes button is
  // hidden.
  EXPECT_FALSE(popupButton(popup, "button_revue_yes")->isVisible());
  EXPECT_FALSE(popup->getChildByName("popup_screen_13")->isVisible());
  EXPECT_TRUE(popup->getChildByName("popup_screen_1")->isVisible());
  EXPECT_NEAR(popup->getChildByName("Panel_1")->getScale(), 1.0f, 0.01f) << "shown fully open, frame 29";

  // Earlier taps played the same sound, so the check counts from here and not from zero.
  const int taps = effectsPlayed("se_tap.mp3");
  tap({100, 1500});  // anywhere
  EXPECT_EQ(effectsPlayed("se_tap.mp3"), taps + 1);
  EXPECT_FALSE(data().isBonusReleasePending);
  frames(20);
  EXPECT_EQ(bonus->getChildByName("transitonPopup"), nullptr);
  EXPECT_EQ(bonus->getChildByName("ReviewStagePanel"), nullptr);
  // The popup and the header must not be left as children of the layer itself; the header is
  // looked up under the root node just below.
  EXPECT_EQ(bonus->getChildByName("header_bonus_1"), nullptr) << "the header is the root's";
  EXPECT_TRUE(bonus->rootNode->getChildByName("header_bonus_1")->isVisible());

  // A new scene and not the old one, which proves that the cleared flag, and not the closed popup,
  // keeps the announcement away.
  ReviewStageScene& again = openBonus();
  EXPECT_EQ(again.getChildByName("transitonPopup"), nullptr) << "shown once";
}

TEST_F(ReviewAndBonusTest, AfterTheReviewTheButtonGoesStraightToTheBonusStagesThroughBlack) {
  installProgress(18, 18);
  data().isReviewDone = true;
  ChooseStageScene& layer = openSelect();
  tapNode(layer.rootNode->getChildByName("button_revue"));
  // The second tap comes before any frame has run, while the first one's fade is only starting; it
  // must neither play a sound nor start another change.
  tapNode(layer.rootNode->getChildByName("button_revue"));
  EXPECT_EQ(layer.getChildByName("reviewParent"), nullptr) << "no prompt";
  EXPECT_TRUE(data().isBonusMode);
  EXPECT_EQ(effectsPlayed("se_tap.mp3"), 1) << "the second tap is ignored";
  frames(5);
  EXPECT_EQ(running<ChooseStageScene>(), &layer) << "the fade is under way";
  // Together with the five frames before, 35 frames cover the fade out and the change of scene.
  frames(30);
  EXPECT_EQ(sceneChanges, (std::vector<std::string>{"ChooseStageScene", "ReviewStageScene"}));
  // Only agreeing in the prompt announces the stages; here the review was marked as done directly,
  // so nothing is pending.
  EXPECT_EQ(running<ReviewStageScene>()->getChildByName("transitonPopup"), nullptr);
}

TEST_F(ReviewAndBonusTest, WithTheWeakRequestFlagTheButtonSkipsThePrompt) {
  installProgress(18, 18);
  data().appWeakReqFlag = true;
  ChooseStageScene& layer = openSelect();
  tapNode(layer.rootNode->getChildByName("button_revue"));
  EXPECT_EQ(layer.getChildByName("reviewParent"), nullptr);
  frames(35);
  EXPECT_NE(running<ReviewStageScene>(), nullptr);
  // Visiting the bonus stages this way does not count as a review.
  EXPECT_FALSE(data().isReviewDone);
}

TEST_F(ReviewAndBonusTest, FewerThanNineBonusStagesMakeOnePageAtZeroPercent) {
  installProgress(18, 18, 3);
  // Stage 7 does not exist among three stages, yet the select must still open on a valid page,
  // index 0.
  ReviewStageScene& bonus = openBonus(7);
  ASSERT_EQ(bonus.pageCount(), 1);
  EXPECT_EQ(bonus.stageItems.size(), 3u);
  EXPECT_EQ(visibleFrames(*bonus.listView->getItem(0)), 3) << "frames only for the rows that exist";
  // One page leaves no distance to scroll. The percentage must be a plain 0; a NaN from dividing
  // by zero pages of distance would fail this comparison.
  EXPECT_EQ(bonus.percentForPage(0), 0.0f);
  EXPECT_EQ(bonus.listView->getScrollPercentHorizontal(), 0.0f);
  EXPECT_EQ(ReviewStageScene::listIndex(), 0);
  EXPECT_EQ(bonus.scrollLeftButton->getOpacity(), 0);
  EXPECT_EQ(bonus.scrollRightButton->getOpacity(), 0);
  // The arrow is only transparent, so its place can still be tapped; the index must not run past
  // the single page.
  tapNode(bonus.scrollRightButton);
  EXPECT_EQ(ReviewStageScene::listIndex(), 0);
}

TEST_F(ReviewAndBonusTest, TwentyBonusStagesMakePagesOfNineNineAndTwoAllPlayable) {
  installProgress(18, 18, 20);
  ASSERT_EQ(UserReviewStateDAO::getInstance()->updateData("cleared = 1, highScore = 2", "id = 4"), 0);
  ReviewStageScene& bonus = openBonus(20);
  ASSERT_EQ(bonus.pageCount(), 3);
  // Nine stages fill a page, so stage 20 is on page (20 - 1) / 9 = 2, counted from 0, with stage
  // 19 beside it.
  EXPECT_EQ(ReviewStageScene::listIndex(), 2);
  EXPECT_EQ(visibleFrames(*bonus.listView->getItem(0)), 9);
  EXPECT_EQ(visibleFrames(*bonus.listView->getItem(1)), 9);
  EXPECT_EQ(visibleFrames(*bonus.listView->getItem(2)), 2);
  for (const auto& item : bonus.stageItems) {
    // Bonus stages are playable from the start, so none may carry the cover of a locked stage,
    // though only stage 4 has been cleared.
    EXPECT_EQ(item.framePanel->getChildByName("lockedCover"), nullptr) << "bonus stage " << item.stageNumber;
    EXPECT_FALSE(item.framePanel->getChildByName("frame_002")->isVisible());
  }
  // Index 3 is stage 4, cleared above with a high score of 2: the second star shows and the third
  // does not.
  const auto& cleared = bonus.stageItems[3];
  EXPECT_TRUE(cleared.framePanel->getChildByName("frame_003")->isVisible());
  EXPECT_FALSE(cleared.framePanel->getChildByName("frame_001")->isVisible());
  EXPECT_TRUE(cleared.star2->isVisible());
  EXPECT_FALSE(cleared.star3->isVisible());
  // Stage 5 is not cleared and keeps the open frame, where stage 4 has swapped "frame_001" for
  // "frame_003".
  EXPECT_TRUE(bonus.stageItems[4].framePanel->getChildByName("frame_001")->isVisible());
}

TEST_F(ReviewAndBonusTest, TheBonusSelectDressesTheLayoutDifferentlyAndLoadsNoAds) {
  installProgress(18, 18);
  // Has to come before the select opens, because calls made earlier would not be in the trace and
  // the check for none would prove nothing.
  recordTrace();
  ReviewStageScene& bonus = openBonus();
  EXPECT_TRUE(adCalls().empty());
  for (const char* hidden : {"titleback_001", "anime_001", "anime_001_0", "titleback_001_1", "anime_002",
                             "panel_gear_001", "header_stage_1", "button_revue", "button_revue_003_new_002",
                             "button_wall"})
    EXPECT_FALSE(bonus.rootNode->getChildByName(hidden)->isVisible()) << hidden;
  EXPECT_TRUE(bonus.rootNode->getChildByName("button_return")->isVisible());
  ASSERT_TRUE(bonus.backgroundNode);
  // Children at the front of the list are drawn first, so the background must be there to lie
  // beneath the map.
  EXPECT_EQ(bonus.getChildren().front().get(), bonus.backgroundNode.get()) << "drawn behind the map";
  // Leaves time for the screen to fade in; both nodes must end fully opaque.
  frames(60);
  EXPECT_EQ(bonus.backgroundNode->getOpacity(), 255);
  EXPECT_EQ(bonus.rootNode->getOpacity(), 255);
}

TEST_F(ReviewAndBonusTest, TheBackButtonOpensTheStageSelectOnItsFirstPage) {
  installProgress(45, 45, 20);
  data().isBonusMode = true;
  // Stage 15 is on page (15 - 1) / 9 = 1, so a first page afterwards cannot simply be the bonus
  // page carried over.
  ReviewStageScene& bonus = openBonus(15);
  tapNode(bonus.rootNode->getChildByName("button_return"));
  // Bonus mode ends with the tap itself, while the scene changes only after the fade.
  EXPECT_FALSE(data().isBonusMode);
  frames(35);
  ChooseStageScene* select = running<ChooseStageScene>();
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(ChooseStageScene::listIndex(), 0);
  EXPECT_EQ(select->listView->getScrollPercentHorizontal(), 0.0f);
}

TEST_F(ReviewAndBonusTest, ATapOnABonusStageStartsItInBonusMode) {
  installProgress(18, 18, 5);
  // Gives stage 2 a map that the gameplay can build, since the tap below really starts it.
  insertPlayableStage(*ReviewStageDAO::getInstance(), 2);
  // Set by hand because the bonus select is opened directly, without the review button that would
  // turn the mode on.
  data().isBonusMode = true;
  ReviewStageScene& bonus = openBonus();
  tapNode(bonus.stageItems[1].framePanel);
  frames(50);
  EXPECT_EQ(data().currentStage, 2);
  EXPECT_TRUE(data().isBonusMode);
  EXPECT_EQ(sceneChanges.back(), "PhysicsWorldScene");
}

}  // namespace

namespace {

TEST_F(ReviewAndBonusTest, AScreenLeftBehindNoLongerHearsSwipes) {
  // Both selects need more than one page: with 45 and 20 stages they have five and three, so a
  // listener left behind would show up as a turned page.
  installProgress(45, 45, 20);
  data().isReviewDone = true;
  ChooseStageScene& select = openSelect();
  tapNode(select.rootNode->getChildByName("button_revue"));
  frames(40);
  ReviewStageScene* bonus = running<ReviewStageScene>();
  ASSERT_NE(bonus, nullptr);
  // A swipe to the left by 100, in three moves one frame apart, turns to the next page.
  drag({600, 1250}, {500, 1250}, 3);
  frames(20);
  EXPECT_EQ(ReviewStageScene::listIndex(), 1);
  EXPECT_EQ(bonus->listView->currentPage(), 1);
  EXPECT_EQ(ChooseStageScene::listIndex(), 0) << "the stage select's listener went with it";
}

}  // namespace

namespace {

TEST_F(ReviewAndBonusTest, ASwipeOverTheUnlockedPopupOnlyClosesIt) {
  // Twenty stages give three pages, so an unchanged index means the popup held the swipe back, not
  // that there was nowhere to go.
  installProgress(18, 18, 20);
  data().isBonusReleasePending = true;
  ReviewStageScene& bonus = openBonus();
  ASSERT_NE(bonus.getChildByName("transitonPopup"), nullptr);
  // The touch that ends this swipe closes the popup, and the frames after it let the popup
  // disappear.
  drag({600, 1250}, {500, 1250}, 3);
  frames(20);
  EXPECT_EQ(ReviewStageScene::listIndex(), 0);
  EXPECT_EQ(bonus.listView->currentPage(), 0);
  EXPECT_EQ(bonus.getChildByName("transitonPopup"), nullptr);
  drag({600, 1250}, {500, 1250}, 3);
  frames(20);
  EXPECT_EQ(ReviewStageScene::listIndex(), 1) << "the next swipe turns the page";
}

TEST_F(ReviewAndBonusTest, LongMessagesAreSetSmallerToStayInsideThePopup) {
  installProgress(18, 18, 3);
  const std::string longText = "レビューしてあたらしいステージを解放しよう！";
  for (const std::string& message : {std::string("review!"), longText}) {
    SCOPED_TRACE(message);
    // Replaces the loaded text in memory, so it has to be set before the prompt is opened.
    data().reviewStr = message;
    ChooseStageScene& layer = openSelect();
    tapNode(layer.rootNode->getChildByName("button_revue"));
    engine::Node* panel = layer.getChildByName("reviewParent")->getChildByName("Panel_1");
    auto* text = dynamic_cast<engine::ui::Text*>(panel->getChildByName("Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), message) << "the text as it stands";
    if (message == longText) {
      // The long text has 22 full-width characters, each about as wide as the font size. At the
      // layout's 42 they would need 924; at 24, the smallest size accepted here, 528.
      EXPECT_LE(text->getFontSize() * 22, text->getTextAreaSize().width);
      EXPECT_GE(text->getFontSize(), 24);
    } else {
      EXPECT_EQ(text->getFontSize(), 42) << "a short text keeps the layout's size";
    }
  }
}

}  // namespace
