// What the menu screens ask of the app's Java activity, against the real
// desktop activity in the process's Java machine: the pages handed to the
// browser, the screen views, and the promotion wall.
#include "ActivityTestSupport.h"
#include "DeploymentSettings.h"
#include "MenuScreenTestSupport.h"
#include "platform/WebAddress.h"
#include "screens/ChooseStageScene.h"
#include "screens/ReviewStageScene.h"
#include "screens/SettingLayer.h"

namespace {

// Real taps go through the real screens, and the tests then read back what the activity wrote down
// about them as JSON lines in the test's folder. The global environment starts the Java machine
// once, before the first test, and the fixture's setup then points the activity at its own folder
// and loads the progress. Settings are reached through the stage select, because their layer is
// its child. The records only grow during a test, so later checks expect the earlier entries too.
class ActivityMachine : public testing::Environment {
 public:
  void SetUp() override { startActivityMachine(CLEAVIX_ACTIVITY_JAR); }
};
// The variable exists for its initializer: registration has to happen before the tests run, and
// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] const auto* const machine = testing::AddGlobalTestEnvironment(new ActivityMachine);

class MenuLinksTest : public menu_test::MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    // This must be the folder that the readers below look in, or they would find no records.
    setJavaProperty("cleavix.dataDir", folder);
    // No opener: each request is still recorded, and no browser starts.
    setJavaProperty("cleavix.browserOpener", "/nonexistent/opener");
    installProgress(18, 18);
  }

  // The addresses in the order they were requested, read afresh from the file on each call.
  std::vector<std::string> opened() const {
    std::vector<std::string> urls;
    for (const picojson::object& line : readJsonLines(folder + "/browser.jsonl"))
      urls.push_back(line.at("url").get<std::string>());
    return urls;
  }
  std::vector<std::string> screens() const {
    std::vector<std::string> names;
    for (const picojson::object& line : readJsonLines(folder + "/screens.jsonl"))
      names.push_back(line.at("screen").get<std::string>());
    return names;
  }
  std::size_t promotionWallOpenings() const { return readJsonLines(folder + "/promotion-wall.jsonl").size(); }

  ChooseStageScene& openSelect() {
    show(ChooseStageScene::createScene(1));
    ChooseStageScene* layer = running<ChooseStageScene>();
    EXPECT_NE(layer, nullptr);
    return *layer;
  }
  // Shows a new stage select each time, so a call adds a scene change and replaces the screen
  // before it.
  SettingLayer& openSettings() {
    ChooseStageScene& select = openSelect();
    tapNode(select.rootNode->getChildByName("button_setting"));
    frames(42);
    auto* settings = dynamic_cast<SettingLayer*>(select.getChildByName(SettingLayer::kName));
    EXPECT_NE(settings, nullptr);
    return *settings;
  }
  static engine::Node* part(SettingLayer& settings, const char* name) {
    return settings.getChildByName("setting")->getChildByName("setting_show")->getChildByName(name);
  }
};

TEST_F(MenuLinksTest, TheMakersPagesAreWebAddressesThatTheBrowserGets) {
  for (const char* page : {settings::LICENSE_PAGE_URL, settings::TERMS_PAGE_URL, settings::PRODUCT_PAGE_URL})
    EXPECT_TRUE(isOpenableWebAddress(page)) << page;
  SettingLayer& settings = openSettings();
  tapNode(part(settings, "button_license"));
  tapNode(part(settings, "button_terms_of_001"));
  EXPECT_EQ(opened(), (std::vector<std::string>{settings::LICENSE_PAGE_URL, settings::TERMS_PAGE_URL}));
  // The one change is the select that openSettings showed; leaving for another scene would make it
  // two.
  EXPECT_EQ(sceneChanges.size(), 1u) << "the game stays where it is";
}

TEST_F(MenuLinksTest, WithTheWeakRequestFlagTheSettingsReviewOnlyOpensTheProductPage) {
  data().appWeakReqFlag = true;
  SettingLayer& settings = openSettings();
  tapNode(part(settings, "button_revue"));
  frames(40);
  // The page opens from the button itself, with no prompt answered in between.
  EXPECT_EQ(opened(), std::vector<std::string>{settings::PRODUCT_PAGE_URL});
  EXPECT_FALSE(data().isReviewDone);
  EXPECT_EQ(sceneChanges.size(), 1u);
}

TEST_F(MenuLinksTest, AgreeingToReviewOpensTheProductPageFromEitherScreen) {
  ChooseStageScene& select = openSelect();
  tapNode(select.rootNode->getChildByName("button_revue"));
  frames(31);
  tapNode(select.getChildByName("reviewParent")->getChildByName("Panel_1")->getChildByName("button_revue_yes"));
  EXPECT_EQ(opened(), std::vector<std::string>{settings::PRODUCT_PAGE_URL});
  // Agreeing changes the scene without a fade, so one frame is enough.
  frames(1);
  ASSERT_NE(running<ReviewStageScene>(), nullptr);

  // The first yes set both flags; with the review still marked as done, the settings button would
  // not be tested from the same start.
  data().isReviewDone = false;
  data().isBonusMode = false;
  SettingLayer& settings = openSettings();
  tapNode(part(settings, "button_revue"));
  frames(31);
  tapNode(settings.getChildByName("reviewParent")->getChildByName("Panel_1")->getChildByName("button_revue_yes"));
  // The same page appears twice because the first round's entry is still in the record.
  EXPECT_EQ(opened(), (std::vector<std::string>{settings::PRODUCT_PAGE_URL, settings::PRODUCT_PAGE_URL}));
}

TEST_F(MenuLinksTest, EachSelectScreenReportsItsViewOnEntry) {
  openSelect();
  show(ReviewStageScene::createScene(1));
  EXPECT_EQ(screens(), (std::vector<std::string>{"ChooseStageScene", "ReviewStageScene"}));
}

TEST_F(MenuLinksTest, BothPromotionWallButtonsOpenIt) {
  ChooseStageScene& select = openSelect();
  tapNode(select.rootNode->getChildByName("button_wall"));
  EXPECT_EQ(promotionWallOpenings(), 1u);
  tapNode(select.rootNode->getChildByName("button_setting"));
  frames(42);
  auto* settings = dynamic_cast<SettingLayer*>(select.getChildByName(SettingLayer::kName));
  ASSERT_NE(settings, nullptr);
  tapNode(part(*settings, "button_game_0"));
  EXPECT_EQ(promotionWallOpenings(), 2u);
}

}  // namespace
