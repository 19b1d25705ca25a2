// The settings layer over the stage select: the three switches, saved to
// the "gamesetting" row and applied to the sound manager and DataManager,
// the review button in its three states, the back button, and the credits
// page over it. Overlays take every touch while they are open.
#include "MenuScreenTestSupport.h"
#include "engine/ui/Button.h"
#include "screens/ChooseStageScene.h"
#include "screens/CreditLayer.h"
#include "screens/ReviewStageScene.h"
#include "screens/SettingLayer.h"

namespace {

using menu_test::MenuScreenTest;

// Opens the settings the way a player does, through the stage select, so both layers are live in
// the tests. Whatever a test needs stored, such as table rows or flags in DataManager, is put in
// place before openSettings, because the panel is built from what it finds then. After that a test
// taps a named part and reads the outcome from the nodes, the table row and the recorded calls.
class SettingsTest : public MenuScreenTest {
 protected:
  // The stage select with the settings open on it, done opening.
  SettingLayer& openSettings() {
    show(ChooseStageScene::createScene(1));
    select = running<ChooseStageScene>();
    EXPECT_NE(select, nullptr);
    tapNode(select->rootNode->getChildByName("button_setting"));
    auto* settings = dynamic_cast<SettingLayer*>(select->getChildByName(SettingLayer::kName));
    EXPECT_NE(settings, nullptr);
    frames(42);
    return *settings;
  }

  // Walks down by name from the layer through "setting" and "setting_show" to the part. A missing
  // link gives null, which shown and knobX rely on. The review prompt and the credits hang on the
  // layer itself, so they can't be reached from here.
  static engine::Node* part(const SettingLayer& layer, const char* name) {
    const engine::Node* root = layer.getChildByName("setting");
    const engine::Node* show = root ? root->getChildByName("setting_show") : nullptr;
    return show ? show->getChildByName(name) : nullptr;
  }
  // A part that doesn't exist counts as hidden, so a false answer says more when the opposite
  // picture is expected to be visible as well, as in the test of the stored states.
  static bool shown(const SettingLayer& layer, const char* name) {
    const engine::Node* node = part(layer, name);
    return node && node->isVisible();
  }
  // Where the switch's knob stands: right when on, left when off.
  static float knobX(const SettingLayer& layer, const char* slider) {
    const engine::Node* node = part(layer, slider);
    const engine::Node* knob = nullptr;
    if (node) node->enumerateChildren("//switch_knob", [&knob](engine::Node* found) {
      knob = found;
      return true;
    });
    // A switch or knob that isn't found gives 0. The tests ask for more than 0 or less than 0, so
    // a failed lookup fails both kinds of check and can't pass for a position.
    return knob ? knob->getPositionX() : 0;
  }

  // The settings' review prompt, done opening.
  static engine::Node* openReviewPrompt(SettingLayer& settings) {
    // Needs isReviewDone and appWeakReqFlag both false: with either of them set, the same button
    // opens no prompt, as the tests further down show.
    tapNode(part(settings, "button_revue"));
    engine::Node* prompt = settings.getChildByName("reviewParent");
    EXPECT_NE(prompt, nullptr);
    frames(31);
    return prompt;
  }
  // The buttons sit one level down, in the prompt's "Panel_1". A null prompt is passed on as null.
  static engine::Node* promptButton(engine::Node* prompt, const char* name) {
    return prompt ? prompt->getChildByName("Panel_1")->getChildByName(name) : nullptr;
  }

  // Set by openSettings and null before it. It doesn't own the scene, so it may be read only while
  // the stage select is still there, not after a change to another scene.
  ChooseStageScene* select = nullptr;
};

// The back buttons take the place of the corner button under them, which
// the overlay dims: anywhere else both show, as a doubled button.
class BackButtonPlace : public SettingsTest, public ::testing::WithParamInterface<float> {
 protected:
  // Converts two opposite corners instead of adding the size to the position, so scaling by the
  // parents is counted: a button 100 wide under a parent scaled to 0.5 measures 50, the width it
  // has on the screen.
  static engine::Rect worldRect(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    const engine::Vec2 low = node.convertToWorldSpace({0, 0}), high = node.convertToWorldSpace({size.width, size.height});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
  }
  // The ASSERT leaves only this helper, not the test that called it, and it needs a void function.
  // The text in what tells which of the two comparisons failed.
  static void expectSamePlace(const engine::Node* over, const engine::Node* under, const char* what) {
    ASSERT_TRUE(over && under) << what;
    const engine::Rect a = worldRect(*over), b = worldRect(*under);
    EXPECT_NEAR(a.origin.x, b.origin.x, 2) << what;
    EXPECT_NEAR(a.origin.y, b.origin.y, 2) << what;
    EXPECT_NEAR(a.size.width, b.size.width, 2) << what;
    EXPECT_NEAR(a.size.height, b.size.height, 2) << what;
  }
};

TEST_P(BackButtonPlace, TheBackButtonsLieExactlyOverTheCornerButtonUnderThem) {
  // The height has to be set before openSettings makes the scene, so that both the stage select
  // and the panel are laid out for it.
  engine::Screen::shared().setDesignSize({960, GetParam()});
  SettingLayer& settings = openSettings();
  engine::Node* back = part(settings, "button_back");
  expectSamePlace(back, select->rootNode->getChildByName("button_wall"), "settings over the gift button");
  tapNode(part(settings, "button_credit"));
  frames(46);
  engine::Node* credits = nullptr;
  for (const auto& child : settings.getChildren())
    if (dynamic_cast<CreditLayer*>(child.get())) credits = child.get();
  ASSERT_NE(credits, nullptr);
  engine::Node* panel = credits->getChildByName("credit")->getChildByName("Panel_3");
  // Compared with the settings' button, which was itself held against the gift button above. With
  // 2 units allowed each time, the credits' button may be up to 4 units off the gift button.
  expectSamePlace(panel->getChildByName("button_back"), back, "credits over the settings' back button");
}

INSTANTIATE_TEST_SUITE_P(WindowHeights, BackButtonPlace, ::testing::Values(1704.0f, 1800.0f, 2080.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           // Test names may hold only letters, digits and underscores. Turning
                           // 1704.0f into text directly would give "1704.000000", and the dot
                           // isn't allowed, hence the cast to int.
                           return "DesignHeight" + std::to_string(static_cast<int>(info.param));
                         });

TEST_F(SettingsTest, TheSwitchesShowTheStoredStatesWhenOpened) {
  installProgress(18, 18);
  // Written straight to the table, with 0 for success. loadProgress must come after it and before
  // openSettings, or the panel would open on the values loaded earlier. isBgmOn isn't touched, so
  // the music switch is the one expected to show on.
  ASSERT_EQ(GameSettingDAO::getInstance()->updateData("isSeOn = 0, isNotificationOn = 0", "id = 1"), 0);
  loadProgress();
  SettingLayer& settings = openSettings();
  EXPECT_TRUE(shown(settings, "button_bgm_on"));
  EXPECT_FALSE(shown(settings, "button_bgm_off"));
  EXPECT_TRUE(shown(settings, "setting_text_on_001"));
  EXPECT_GT(knobX(settings, "witch_001"), 0);
  EXPECT_TRUE(shown(settings, "button_se_off"));
  EXPECT_FALSE(shown(settings, "button_se_on"));
  EXPECT_TRUE(shown(settings, "setting_text_off_002"));
  EXPECT_LT(knobX(settings, "witch_002"), 0);
  EXPECT_TRUE(shown(settings, "setting_text_off_003"));
  EXPECT_FALSE(shown(settings, "setting_text_on_003"));
  EXPECT_LT(knobX(settings, "witch_003"), 0);
}

// The new state has to be in force before the tap sound is asked for. That one order gives both
// results: switching off silences its own tap, and switching on lets its own tap be heard.
TEST_F(SettingsTest, SwitchingEffectsOnIsHeardAndSwitchingThemOffIsNot) {
  installProgress(18, 18);
  SettingLayer& settings = openSettings();
  // Effects are counted from the start of the test, and the way here was tapped too, so the checks
  // compare with this count and not with 0.
  const int taps = effectsPlayed("se_tap.mp3");
  tapNode(part(settings, "Panel_002"));
  EXPECT_FALSE(SoundManager::getInstance()->seSwitch);
  EXPECT_EQ(settingCell(*GameSettingDAO::getInstance(), "isSeOn"), "0");
  EXPECT_EQ(effectsPlayed("se_tap.mp3"), taps) << "off: silent";
  EXPECT_TRUE(shown(settings, "button_se_off"));
  EXPECT_TRUE(shown(settings, "setting_text_off_002"));
  // State, row and pictures change with the tap itself, but the knob slides and is read only after
  // 12 frames.
  frames(12);
  EXPECT_LT(knobX(settings, "witch_002"), 0);

  tapNode(part(settings, "Panel_002"));
  EXPECT_TRUE(SoundManager::getInstance()->seSwitch);
  EXPECT_EQ(settingCell(*GameSettingDAO::getInstance(), "isSeOn"), "1");
  EXPECT_EQ(effectsPlayed("se_tap.mp3"), taps + 1) << "on: the tap is heard";
  frames(12);
  EXPECT_GT(knobX(settings, "witch_002"), 0);
}

TEST_F(SettingsTest, MusicOffPausesItAndOnAgainResumesIt) {
  installProgress(18, 18);
  SettingLayer& settings = openSettings();
  ASSERT_EQ(callsOf("playMusic", "sound/bgm_main.mp3"), 1) << "started by the stage select";
  tapNode(part(settings, "Panel_001"));
  EXPECT_FALSE(SoundManager::getInstance()->bgmSwitch);
  EXPECT_EQ(settingCell(*GameSettingDAO::getInstance(), "isBgmOn"), "0");
  // Off pauses the track and keeps its place. The counts run over the whole test, so one playMusic
  // at the end, beside one resumeMusic, proves that the second tap didn't start the track anew.
  EXPECT_EQ(callsOf("pauseMusic"), 1);
  EXPECT_TRUE(shown(settings, "button_bgm_off"));
  tapNode(part(settings, "Panel_001"));
  EXPECT_TRUE(SoundManager::getInstance()->bgmSwitch);
  EXPECT_EQ(settingCell(*GameSettingDAO::getInstance(), "isBgmOn"), "1");
  EXPECT_EQ(callsOf("resumeMusic"), 1);
  EXPECT_EQ(callsOf("playMusic", "sound/bgm_main.mp3"), 1) << "resumed where it was, not started again";
}

TEST_F(SettingsTest, MusicOffFromTheStartBeginsFromTheTopWhenSwitchedOn) {
  installProgress(18, 18);
  ASSERT_EQ(GameSettingDAO::getInstance()->updateData("isBgmOn = 0", "id = 1"), 0);
  loadProgress();
  SettingLayer& settings = openSettings();
  // With the switch stored as off, the stage select starts no music, so there is no paused track
  // to resume. The first switch-on must therefore call playMusic, and bgmNotStarted is what
  // remembers this.
  ASSERT_EQ(callsOf("playMusic"), 0);
  tapNode(part(settings, "Panel_001"));
  EXPECT_EQ(callsOf("playMusic", "sound/bgm_main.mp3"), 1);
  EXPECT_EQ(callsOf("resumeMusic"), 0);
  EXPECT_FALSE(SoundManager::getInstance()->bgmNotStarted);
  // Off and on once more: the track has been started by now, so this round must resume it. Were
  // bgmNotStarted still true, playMusic would be counted twice.
  tapNode(part(settings, "Panel_001"));
  tapNode(part(settings, "Panel_001"));
  EXPECT_EQ(callsOf("playMusic", "sound/bgm_main.mp3"), 1);
  EXPECT_EQ(callsOf("resumeMusic"), 1);
}

TEST_F(SettingsTest, TheNotificationSwitchGoesToDataManagerAndTheDatabase) {
  installProgress(18, 18);
  SettingLayer& settings = openSettings();
  // The taps toggle, so the first one switches off only if the state is on to begin with.
  ASSERT_TRUE(data().isNotificationOn);
  tapNode(part(settings, "Panel_003"));
  EXPECT_FALSE(data().isNotificationOn);
  EXPECT_EQ(settingCell(*GameSettingDAO::getInstance(), "isNotificationOn"), "0");
  EXPECT_TRUE(shown(settings, "setting_text_off_003"));
  tapNode(part(settings, "Panel_003"));
  EXPECT_TRUE(data().isNotificationOn);
  EXPECT_EQ(settingCell(*GameSettingDAO::getInstance(), "isNotificationOn"), "1");
}

TEST_F(SettingsTest, TheScreenUnderThePanelDoesNotReact) {
  // 27 stages make three pages, and stage 1 gets a playable row. Without these, a swipe or a tap
  // that got through the panel would have nothing to turn or start, and the test would prove
  // nothing.
  installProgress(27, 27);
  insertPlayableStage(*StageDAO::getInstance(), 1);
  SettingLayer& settings = openSettings();
  // 600 units to the left in 3 steps, more than the flick that turns a page when the stage select
  // is uncovered.
  drag({800, 1000}, {200, 1000}, 3);
  frames(20);
  EXPECT_EQ(ChooseStageScene::listIndex(), 0) << "no page turned under the panel";
  EXPECT_EQ(select->listView->currentPage(), 0);
  tap(centreOf(*select->stageItems[0].framePanel));
  tapNode(select->scrollRightButton);
  frames(30);
  EXPECT_EQ(effectsPlayed("se_tap_stage.mp3"), 0);
  // The one entry is the opening of the stage select itself.
  EXPECT_EQ(sceneChanges.size(), 1u);
  EXPECT_EQ(ChooseStageScene::listIndex(), 0);
  EXPECT_NE(settings.getParent(), nullptr);
}

TEST_F(SettingsTest, TheBackButtonClosesOnceAndShowsTheIconsAgain) {
  installProgress(18, 18);
  SettingLayer& settings = openSettings();
  // Recording starts after the panel is open, so the list checked below holds just the calls made
  // by closing it.
  recordTrace();
  engine::Node* back = part(settings, "button_back");
  ASSERT_NE(back, nullptr);
  // Where the gift button under it stands, 20 units in from the left.
  EXPECT_NEAR(back->convertToWorldSpace({0, back->getContentSize().height}).x, 20, 0.5);
  EXPECT_NEAR(back->convertToWorldSpace({0, back->getContentSize().height}).y, 1704 - 40, 0.5)
      << "40 units below the top of the window";
  // The second tap lands while the panel is still closing. A second close would show as a second
  // pair of icon calls in the list below.
  tapNode(back);
  tapNode(back);
  EXPECT_EQ(adCalls(), (std::vector<std::string>{"loadIconForStage", "showIconForStage"}));
  frames(25);
  EXPECT_EQ(select->getChildByName(SettingLayer::kName), nullptr);
  // The stage select takes touches again.
  tapNode(select->scrollRightButton);
  // 18 stages make two pages, so one tap on the arrow moves from index 0 to 1.
  frames(10);
  EXPECT_EQ(ChooseStageScene::listIndex(), 1);
}

TEST_F(SettingsTest, AfterTheReviewInBonusModeTheReviewButtonOnlyTaps) {
  installProgress(18, 18);
  data().isReviewDone = true;
  data().isBonusMode = true;
  SettingLayer& settings = openSettings();
  const int taps = effectsPlayed("se_tap.mp3");
  tapNode(part(settings, "button_revue"));
  // As long as the wait in the next test, where the scene has changed by then. No change after the
  // same time means that none was started.
  frames(40);
  EXPECT_EQ(effectsPlayed("se_tap.mp3"), taps + 1);
  EXPECT_EQ(sceneChanges.size(), 1u);
  EXPECT_EQ(settings.getChildByName("reviewParent"), nullptr);
}

TEST_F(SettingsTest, AfterTheReviewTheReviewButtonOpensTheBonusStagesThroughWhite) {
  installProgress(18, 18);
  data().isReviewDone = true;
  SettingLayer& settings = openSettings();
  tapNode(part(settings, "button_revue"));
  // The mode is set by the tap itself, while the scene changes only later, behind the white.
  EXPECT_TRUE(data().isBonusMode);
  frames(40);
  EXPECT_EQ(sceneChanges, (std::vector<std::string>{"ChooseStageScene", "ReviewStageScene"}));
}

TEST_F(SettingsTest, WithTheWeakRequestFlagTheReviewButtonChangesNothingHere) {
  installProgress(18, 18);
  // Neither review flag is set here, so without this one the tap would open the prompt, as
  // openReviewPrompt expects.
  data().appWeakReqFlag = true;
  SettingLayer& settings = openSettings();
  tapNode(part(settings, "button_revue"));
  frames(40);
  EXPECT_EQ(settings.getChildByName("reviewParent"), nullptr);
  EXPECT_FALSE(data().isReviewDone);
  EXPECT_FALSE(data().isBonusMode);
  EXPECT_EQ(sceneChanges.size(), 1u);
}

TEST_F(SettingsTest, AgreeingToReviewLeavesForTheBonusStagesAtOnce) {
  installProgress(18, 18);
  SettingLayer& settings = openSettings();
  tapNode(promptButton(openReviewPrompt(settings), "button_revue_yes"));
  // Checked before a single frame has run. The back button's close takes time, but here the panel
  // must go within the tap.
  EXPECT_EQ(select->getChildByName(SettingLayer::kName), nullptr) << "the panel is gone at once";
  EXPECT_TRUE(data().isReviewDone);
  EXPECT_TRUE(data().isBonusMode);
  EXPECT_TRUE(data().isBonusReleasePending);
  EXPECT_EQ(settingCell(*UserSettingDAO::getInstance(), "isReviewDone"), "1");
  // One frame is enough, since this way has no fade; the same change from the button after the
  // review is given 40.
  frames(1);
  EXPECT_EQ(sceneChanges, (std::vector<std::string>{"ChooseStageScene", "ReviewStageScene"}));
  EXPECT_NE(running<ReviewStageScene>()->getChildByName("transitonPopup"), nullptr);
}

TEST_F(SettingsTest, SayingNoToTheReviewClosesOnlyThePrompt) {
  installProgress(18, 18);
  SettingLayer& settings = openSettings();
  tapNode(promptButton(openReviewPrompt(settings), "button_revue_no"));
  frames(20);
  EXPECT_EQ(settings.getChildByName("reviewParent"), nullptr);
  EXPECT_NE(settings.getParent(), nullptr);
  // Still false, so the prompt can be offered again at the next tap.
  EXPECT_FALSE(data().isReviewDone);
}

TEST_F(SettingsTest, TheCreditsOpenOverThePanelAndCloseOnce) {
  installProgress(18, 18);
  SettingLayer& settings = openSettings();
  tapNode(part(settings, "button_credit"));
  CreditLayer* credits = nullptr;
  for (const auto& child : settings.getChildren())
    if (auto* layer = dynamic_cast<CreditLayer*>(child.get())) credits = layer;
  ASSERT_NE(credits, nullptr);
  frames(46);
  engine::Node* root = credits->getChildByName("credit");
  ASSERT_NE(root, nullptr);
  engine::Node* panel = root->getChildByName("Panel_3");
  EXPECT_EQ(panel->getPosition(), engine::Vec2(0, 70));
  engine::Node* back = panel->getChildByName("button_back");
  EXPECT_NEAR(back->convertToWorldSpace({0, back->getContentSize().height}).y, 1704 - 40, 0.5);

  // The switches beneath don't react.
  tapNode(part(settings, "Panel_002"));
  EXPECT_TRUE(SoundManager::getInstance()->seSwitch);
  EXPECT_EQ(settingCell(*GameSettingDAO::getInstance(), "isSeOn"), "1");

  const int taps = effectsPlayed("se_tap.mp3");
  tapNode(back);
  tapNode(back);
  EXPECT_EQ(effectsPlayed("se_tap.mp3"), taps + 1) << "the second tap does nothing";
  frames(31);
  // The page is looked for by its type, as it was found above. After 31 frames it must have left
  // the settings' children, not just be out of sight.
  for (const auto& child : settings.getChildren()) EXPECT_EQ(dynamic_cast<CreditLayer*>(child.get()), nullptr);
  EXPECT_NE(settings.getParent(), nullptr) << "the settings stay open";
  tapNode(part(settings, "Panel_002"));
  EXPECT_FALSE(SoundManager::getInstance()->seSwitch);
}

}  // namespace
