// The stage goes back to the menus through the hook that the screens set,
// never by naming the menu scenes itself.

#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "engine/core/SceneStack.h"
#include "game/StageSceneChanges.h"
#include "game/StageScreens.h"

namespace {

class StageSceneChangesTest : public engine::testing::EngineTest {
 protected:
  // The hooks start as the game's screens.
  void SetUp() override {
    EngineTest::SetUp();
    stageScreenHooks() = {};
  }
  void TearDown() override {
    stageScreenHooks() = {};
    EngineTest::TearDown();
  }
};

TEST_F(StageSceneChangesTest, TheSelectSceneComesFromTheScreensHook) {
  struct Asked {
    int stage;
    bool bonusMode;
  };
  std::vector<Asked> asked;
  engine::Ref<engine::Scene> select = engine::Scene::create();
  stageScreenHooks().makeSelectScene = [&](int stage, bool bonusMode) {
    asked.push_back({stage, bonusMode});
    return select;
  };
  enterScene();
  stage_scene_changes::openSelect(12, true, 0, engine::Color3::black());
  engine::testing::runFrames(3);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].stage, 12);
  EXPECT_TRUE(asked[0].bonusMode);
  EXPECT_EQ(engine::SceneStack::shared().runningScene(), select.get());
}

TEST_F(StageSceneChangesTest, WithoutTheHookTheStageStays) {
  engine::Ref<engine::Scene> stage = enterScene();
  stage_scene_changes::openSelect(1, false, 0, engine::Color3::black());
  engine::testing::runFrames(3);
  EXPECT_EQ(engine::SceneStack::shared().runningScene(), stage.get());
}

}  // namespace
