// The title's tap leads to the stage select, on the page of the last
// played stage, through 1.8 s of black.
#include "MenuScreenTestSupport.h"
#include "app/TitleScene.h"
#include "screens/ChooseStageScene.h"

namespace {

class TitleToStageSelectTest : public menu_test::MenuScreenTest,
                               public testing::WithParamInterface<std::pair<int, float>> {};

TEST_P(TitleToStageSelectTest, ATapOpensTheStageSelectOnTheLastPlayedStagesPage) {
  // The rows pair a last played stage with the index of the page expected to open, 0 to 4.
  const auto [lastPlayed, page] = GetParam();
  makeProgress(45, 45);
  // The row is written before the data is initialized and the title shown, so that both start with
  // this stage as the last played one.
  ASSERT_EQ(UserSettingDAO::getInstance()->updateData("lastPlayedStage = " + std::to_string(lastPlayed), "id = 1"), 0);
  data().initialize();
  show(TitleScene::createScene());
  ASSERT_EQ(sceneChanges, std::vector<std::string>{"TitleScene"});
  tap({480, 852});
  tap({480, 852});
  // At 60 frames a second, 53 frames are 0.88 s, just short of the 0.9 s half. The 60 after them
  // make 113 frames or 1.88 s, past the whole transition.
  frames(53);
  EXPECT_EQ(sceneChanges.size(), 1u) << "the title fades out for half of the 1.8 s";
  frames(60);
  EXPECT_EQ(sceneChanges, (std::vector<std::string>{"TitleScene", "ChooseStageScene"})) << "once, for two taps";
  EXPECT_FALSE(engine::SceneStack::shared().hasPendingChanges());
  ChooseStageScene* select = running<ChooseStageScene>();
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(ChooseStageScene::listIndex(), page);
  // Page 4 is the far end of the list, so page 2 stands at 2 / 4 * 100 = 50 percent. The page is a
  // float, which keeps the division from truncating.
  EXPECT_NEAR(select->listView->getScrollPercentHorizontal(), page / 4 * 100, 0.01);
}

INSTANTIATE_TEST_SUITE_P(LastPlayedStages, TitleToStageSelectTest,
                         testing::Values(std::pair{1, 0.0f}, std::pair{20, 2.0f}, std::pair{45, 4.0f},
                                         // a bonus stage's number past the normal pages
                                         std::pair{120, 4.0f}),
                         [](const auto& info) { return "Stage" + std::to_string(info.param.first); });

}  // namespace
