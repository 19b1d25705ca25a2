// A screen whose layout is damaged never leaves the player on it: the
// stage select goes back to the title, which tells the player; a stage
// without its display goes back to the select; a title without its picture
// tells the player and leads on.
#include "MenuScreenTestSupport.h"
#include "app/TitleScene.h"
#include "engine/core/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "game/PhysicsWorldScene.h"
#include "game/StageDisplay.h"
#include "layout/DamagedLayoutCopy.h"
#include "screens/ChooseStageScene.h"
#include "screens/ReviewStageScene.h"

namespace {

using engine::Vec2;

class DamagedLayout : public menu_test::MenuScreenTest, public testing::WithParamInterface<layout_damage::Damage> {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    TitleScene::becomeTheWayBackFromBrokenScreens();
  }
  void TearDown() override {
    StageSelectLayer::setStandInScene(nullptr);
    MenuScreenTest::TearDown();
  }

  void damage(const char* file) {
    ASSERT_TRUE(layout_damage::placeDamagedCopy(CLEAVIX_RESOURCE_DIR, file, folder, GetParam()));
  }

  // The title's notice that a screen can't be shown, or null.
  engine::Node* titleNotice() {
    TitleScene* title = running<TitleScene>();
    return title ? title->getChildByName(TitleScene::kLayoutNoticePopup) : nullptr;
  }
  static std::string noticeText(const engine::Node& notice) {
    const engine::Node* panel = notice.getChildByName("Panel_1");
    const auto* text = panel ? dynamic_cast<const engine::ui::Text*>(panel->getChildByName("Text")) : nullptr;
    return text ? text->getString() : "";
  }

  // A select that opened must work: its pages with their stages.
  static void expectAWorkingSelect(const StageSelectLayer& select, std::size_t stages) {
    ASSERT_NE(select.listView, nullptr) << "a select without its list";
    EXPECT_GE(select.pageCount(), 1);
    ASSERT_EQ(select.stageItems.size(), stages);
    for (const auto& item : select.stageItems) EXPECT_NE(item.framePanel, nullptr);
  }

  // The lines that the screen itself logged, beside the loader's own.
  long linesBy(const std::string& screen) const {
    return std::count_if(logs.lines().begin(), logs.lines().end(),
                         [&](const std::string& line) { return line.starts_with(screen + ": "); });
  }

  // The title telling the player, after `lines` lines of the screen that
  // could not be shown.
  void expectTheTitleWithItsNotice(const char* screen, long lines = 1) {
    EXPECT_EQ(linesBy(screen), lines) << "one line says why";
    engine::Node* notice = titleNotice();
    ASSERT_NE(notice, nullptr) << "back on the title, which tells the player";
    EXPECT_EQ(noticeText(*notice), TitleScene::kLayoutNoticeText);
  }

  files_test::TempDir folder;
  engine::LogCapture logs;
};

TEST_P(DamagedLayout, AStageSelectThatCannotBeShownGoesBackToTheTitleWhichTellsThePlayer) {
  // The first area cleared and an interval of 1: every start shows the
  // start interstitial.
  makeProgress(18, 10);
  clear({1, 2, 3, 4, 5, 6});
  ASSERT_EQ(MasterDataDAO::getInstance()->updateData("displayAdInterval = 1", "id = 1"), 0);
  loadProgress();
  recordTrace();
  damage(StageSelectLayer::kLayoutFile);
  show(TitleScene::createScene());
  frames(40);
  tap({480, 852});
  frames(120);
  if (const ChooseStageScene* select = running<ChooseStageScene>()) {
    expectAWorkingSelect(*select, 18);
    return;
  }
  expectTheTitleWithItsNotice("stage select");
  frames(60);
  const std::vector<std::string> ads = adCalls();
  EXPECT_EQ(std::count(ads.begin(), ads.end(), "showInerstitialStart"), 1)
      << "the title that stands in for the select is no start of the app";
  tap({480, 852});  // closes the notice
  frames(2);
  EXPECT_EQ(titleNotice(), nullptr);
  const std::size_t before = sceneChanges.size();
  tap({480, 852});
  frames(120);
  EXPECT_GT(sceneChanges.size(), before) << "the title's tap still tries the select again";
}

TEST_P(DamagedLayout, EverySelectScreenLeadsToTheTitleWhenItCannotBeShown) {
  installProgress(18, 18);
  damage(StageSelectLayer::kLayoutFile);
  using SceneMaker = engine::Ref<engine::Scene> (*)();
  const SceneMaker selects[] = {[] { return ChooseStageScene::createScene(1); },
                                [] { return ReviewStageScene::createScene(1); }};
  long failed = 0;
  for (SceneMaker make : selects) {
    show(make());
    frames(2);
    if (const StageSelectLayer* select = running<ChooseStageScene>()) {
      expectAWorkingSelect(*select, 18);
    } else if (const StageSelectLayer* bonus = running<ReviewStageScene>()) {
      expectAWorkingSelect(*bonus, 3);
    } else {
      expectTheTitleWithItsNotice("stage select", ++failed);
    }
  }
}

TEST_P(DamagedLayout, AStageWithoutItsDisplayGoesBackToTheSelect) {
  installProgress(18, 18);
  insertPlayableStage(*StageDAO::getInstance(), 4);
  stageScreenHooks() = defaultStageScreenHooks();
  damage("res/main.csb");
  show(ChooseStageScene::createScene(1));
  ChooseStageScene* select = running<ChooseStageScene>();
  ASSERT_NE(select, nullptr);
  tapNode(select->stageItems[3].framePanel);
  frames(150);
  EXPECT_FALSE(engine::SceneStack::shared().hasPendingChanges());
  if (PhysicsWorldScene* stage = PhysicsWorldScene::current()) {
    const StageDisplay* display = StageDisplay::of(*stage);
    ASSERT_TRUE(display && display->menuButton) << "a stage that stays has the way to the pause menu";
    return;
  }
  EXPECT_EQ(linesBy("stage display"), 1) << "one line says why";
  EXPECT_EQ(sceneChanges, (std::vector<std::string>{"ChooseStageScene", "PhysicsWorldScene", "ChooseStageScene"}))
      << "the stage, then back on the select";
  ASSERT_NE(running<ChooseStageScene>(), nullptr);
  EXPECT_EQ(ChooseStageScene::listIndex(), 0) << "on the page of the stage";
}

TEST_P(DamagedLayout, ATitleWithoutItsPictureTellsThePlayerAndLeadsOnToTheSelect) {
  installProgress(18, 10);
  damage("res/title.csb");
  const bool pictureLoads = engine::LayoutLoader::createNode("res/title.csb") != nullptr;
  show(TitleScene::createScene());
  if (!pictureLoads) expectTheTitleWithItsNotice("title");
  tap({480, 852});  // closes the notice and goes on, or the title's own tap
  frames(120);
  const ChooseStageScene* select = running<ChooseStageScene>();
  ASSERT_NE(select, nullptr) << "one tap leads on";
  expectAWorkingSelect(*select, 18);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedLayout, testing::ValuesIn(layout_damage::kinds()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
