// The result layer's outcome, its ways on and the share dialog.
#include "StageScreensFixture.h"
#include "db/UserReviewStateDAO.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "files/TempDir.h"
#include "layout/DamagedLayoutCopy.h"
#include "screens/ResultLayer.h"

namespace stage_screens_test {
namespace {

class ResultScreen : public StageScreensFixture {
 protected:
  // Ends a stage without playing it: the clear level is written straight into the scene, and has
  // to be there before showResult() picks the outcome from it. A level of 0 gives the failed
  // result, 2 the cleared one with ☆2 in its share line.
  ResultLayer& endStage(int clearLevel, int stageId = 5) {
    PhysicsWorldScene& stage = startStage(stageId);
    frames(40);
    stage.clearLevel = clearLevel;
    stage.showResult();
    auto* layer = dynamic_cast<ResultLayer*>(stage.getResultLayer());
    EXPECT_NE(layer, nullptr);
    return *layer;
  }
  // contentsNode is the set that the outcome chose, so the name has to come from that set:
  // button_stage after a clear, button_stage_24 after a failure.
  engine::Node* button(ResultLayer& layer, const char* name) { return layer.contentsNode->getChildByName(name); }
};

TEST_F(ResultScreen, TwoStarsShowTheClearedSetAndTheShareLine) {
  ResultLayer& layer = endStage(2);
  EXPECT_EQ(layer.shareMessage, "ステージ5を☆2でクリア");
  EXPECT_EQ(layer.contentsNode->getName(), "contents");
  EXPECT_FALSE(button(layer, "button_game")->isVisible());
  // At 60 frames a second 140 frames last about 2.3 s, which gives the second star some 0.6 s to
  // grow.
  frames(140);  // the second star starts 1.7 s after the result
  EXPECT_EQ(effectsPlayed("se_star_clear.mp3"), 1);
  // star_1 is the second star and star_2 the third. The third is compared with exactly 0, since
  // with two stars it must not even have begun to grow.
  EXPECT_GT(find(layer.contentsNode->getChildByName("star_1"), "star")->getScale(), 0.5f);
  EXPECT_EQ(find(layer.contentsNode->getChildByName("star_2"), "star")->getScale(), 0.0f);
  SDL_Surface* frame = shoot("result-two-stars.png");
  ASSERT_NE(frame, nullptr);
  // The scale of a node does not prove that it was drawn, so one pixel is looked at too, at y =
  // 1240. The limits on the channels accept a range of golds instead of one exact colour.
  const engine::Color3 star = pixel(frame, {480, 852 + 88 + 300});
  EXPECT_TRUE(star.r > 220 && star.g > 150 && star.b < 120) << "the gold middle star";
  SDL_FreeSurface(frame);
}

TEST_F(ResultScreen, AFailureShowsThePromotionWallButtonAndNoNext) {
  ResultLayer& layer = endStage(0);
  EXPECT_EQ(layer.shareMessage, "ステージ5に挑戦中...");
  EXPECT_EQ(layer.contentsNode->getName(), "contents_0");
  EXPECT_FALSE(button(layer, "button_next_18")->isVisible());
  EXPECT_TRUE(button(layer, "button_game_20")->isVisible());
  frames(60);
  EXPECT_EQ(effectsPlayed("se_gameover.mp3"), 1);
}

TEST_F(ResultScreen, ATapOnThePromotionWallButtonOpensTheWallOnce) {
  files_test::TempDir directory;
  const std::string traceFile = directory / "trace.jsonl";
  // The trace is opened before the stage starts and closed before the file is read, so that it
  // covers the whole run and is complete when searched.
  ASSERT_TRUE(engine::openTraceFile(traceFile));
  ResultLayer& layer = endStage(0);
  frames(60);
  tap(button(layer, "button_game_20"));
  frames(2);
  engine::closeTraceFile();
  const std::string trace = engine::readWholeFile(traceFile).value_or("");
  const auto first = trace.find("showKabeAd");
  // This must stop the test: npos + 1 wraps round to 0, so the search below would start at the
  // beginning, find nothing again and pass although the wall was never opened.
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(trace.find("showKabeAd", first + 1), std::string::npos) << "opened twice";
}

// The dark veil keeps its full strength once the result has come in, so the
// stage under it does not look as if it could be played on.
struct VeilCase {
  const char* name;
  int clearLevel;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VeilCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const VeilCase& c, std::ostream* out) { *out << c.name; }

class ResultVeil : public ResultScreen, public ::testing::WithParamInterface<VeilCase> {};

TEST_P(ResultVeil, HoldsItsFullStrengthOnceTheResultIsIn) {
  ResultLayer& layer = endStage(GetParam().clearLevel);
  engine::Node* veil = layer.rootNode->getChildByName("veil");
  ASSERT_NE(veil, nullptr);
  // The veil is sampled twice, 25 and 145 frames after the result, because an opening that is
  // still playing could lower the opacity after the first look.
  frames(25);
  EXPECT_EQ(veil->getOpacity(), 255) << "just in";
  frames(120);
  EXPECT_EQ(veil->getOpacity(), 255) << "when its opening has played";
}

// The case names become the ends of the test names, as in
// HoldsItsFullStrengthOnceTheResultIsIn/Cleared, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Outcomes, ResultVeil,
                         ::testing::Values(VeilCase{"Cleared", 2}, VeilCase{"Failed", 0}),
                         [](const ::testing::TestParamInfo<VeilCase>& info) { return std::string(info.param.name); });

TEST_F(ResultScreen, TwoQuickTapsOnRetryStartOneSceneChange) {
  ResultLayer& layer = endStage(1);
  // Read after endStage(), so that scene changes made while starting the stage do not count.
  const int before = sceneChanges;
  tap(button(layer, "button_retru"));
  tap(button(layer, "button_retru"));
  // A different button is tapped as well: the first tap decides, so the change still leads to a
  // new PhysicsWorldScene.
  tap(button(layer, "button_stage"));
  frames(90);
  EXPECT_EQ(sceneChanges, before + 1);
  EXPECT_EQ(lastScene, "PhysicsWorldScene");
}

TEST_F(ResultScreen, NextWithTheNextAreaLockedOpensThePopupAndATapClosesIt) {
  ResultLayer& layer = endStage(1, 9);
  // The precondition of the test: were the next stage playable, there would be no reason for the
  // lock popup to open.
  ASSERT_FALSE(data().nextStagePlayable);
  const int tapsBefore = effectsPlayed("se_tap.mp3");
  tap(button(layer, "button_next"));
  ASSERT_NE(layer.getChildByName("stageLockParent"), nullptr);
  EXPECT_EQ(effectsPlayed("se_tap.mp3"), tapsBefore) << "no sound on opening";
  // Gives the popup time to open before the tap that is to close it; the frames after the tap let
  // it go away.
  frames(31);
  tap(engine::Vec2{100, 100});
  frames(30);
  EXPECT_EQ(layer.getChildByName("stageLockParent"), nullptr);
  EXPECT_EQ(layer.getChildByName("stageLockPanel"), nullptr);
  // The refused step must not have moved the current stage on from 9 to 10.
  EXPECT_EQ(data().currentStage, 9);
}

TEST_F(ResultScreen, InBonusModeTheNextStageIsReadFromTheBonusProgress) {
  EXPECT_TRUE(ResultLayer::nextStageIsPlayable(1, true));
  EXPECT_FALSE(ResultLayer::nextStageIsPlayable(3, true)) << "no bonus stage after the last";
}

TEST_F(ResultScreen, ShareIsRefusedWithoutASnapshot) {
  ResultLayer& layer = endStage(2);
  // Takes away the snapshot that the result came with. The tap must then be refused before a
  // dialog is made or an image path is set, hence the two checks.
  layer.screenshotTexture = nullptr;
  tap(button(layer, "button_twitter"));
  EXPECT_EQ(layer.shareAlert.get(), nullptr);
  EXPECT_TRUE(data().shareImagePath.empty());
}

TEST_F(ResultScreen, CancelDisablesBothButtonsSoSendPostsNothing) {
  files_test::TempDir directory;
  const std::string traceFile = directory / "trace.jsonl";
  ASSERT_TRUE(engine::openTraceFile(traceFile));
  ResultLayer& layer = endStage(2);
  ASSERT_NE(layer.screenshotTexture, nullptr);
  tap(button(layer, "button_twitter"));
  PopupShareAlert* alert = layer.shareAlert.get();
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(std::filesystem::exists(data().shareImagePath));
  // The dialog takes no taps while it is opening, so it has to be fully open before its buttons
  // are tried.
  frames(30);
  // The dialog swallows what lies under it: the retry button stays put.
  const int before = sceneChanges;
  tap(button(layer, "button_retru"));
  frames(2);
  EXPECT_EQ(sceneChanges, before);
  tap(alert->cancelButton());
  EXPECT_FALSE(alert->sendButton()->isTouchEnabled());
  EXPECT_FALSE(alert->cancelButton()->isTouchEnabled());
  // Sent right after the cancel with no frame in between, while the dialog may still be closing.
  // The disabled button is what keeps this tap from posting.
  tap(alert->sendButton());
  frames(30);
  engine::closeTraceFile();
  const std::string trace = engine::readWholeFile(traceFile).value_or("");
  // The quotes are part of the search, so a longer word that merely begins with share does not
  // match.
  EXPECT_EQ(trace.find("\"share\""), std::string::npos) << "nothing was posted after the cancel";
  // The alert is still used here, 30 frames after the cancel, so closing has to hide the dialog
  // and must not destroy it.
  EXPECT_FALSE(alert->getCsb()->isVisible());
}

TEST_F(ResultScreen, TheDialogsButtonSoundShipsAndIsHeard) {
  ResultLayer& layer = endStage(2);
  tap(button(layer, "button_twitter"));
  PopupShareAlert* alert = layer.shareAlert.get();
  ASSERT_NE(alert, nullptr);
  frames(30);
  tap(alert->cancelButton());
  const auto& calls = sound->calls();
  const auto played = std::find_if(calls.begin(), calls.end(), [](const engine::SoundCall& call) {
    return call.operation == "playEffect" && call.path == "sound/se/common_btn";
  });
  // Guards the dereference below, as find_if returns end() when the sound was never asked for.
  ASSERT_NE(played, calls.end());
  // A recorded call shows that the sound was requested; an id other than 0 shows that it also
  // started.
  EXPECT_NE(played->id, 0u) << "the file ships, so it plays";
}

TEST_F(ResultScreen, SendPostsOnceAndDisablesBoth) {
  files_test::TempDir directory;
  const std::string traceFile = directory / "trace.jsonl";
  ASSERT_TRUE(engine::openTraceFile(traceFile));
  ResultLayer& layer = endStage(3);
  tap(button(layer, "button_facebook"));
  PopupShareAlert* alert = layer.shareAlert.get();
  ASSERT_NE(alert, nullptr);
  frames(30);
  auto* title = dynamic_cast<engine::ui::Text*>(find(alert->getCsb(), "alert_title"));
  ASSERT_NE(title, nullptr);
  // Both share buttons open the same kind of dialog, and the title tells which service it is for.
  EXPECT_EQ(title->getString(), "Facebook");
  // Three taps with no frames run between them: the first send has to disable both buttons at
  // once, or the second would post again.
  tap(alert->sendButton());
  tap(alert->sendButton());
  tap(alert->cancelButton());
  frames(30);
  engine::closeTraceFile();
  const std::string trace = engine::readWholeFile(traceFile).value_or("");
  const auto first = trace.find("\"share\"");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(trace.find("\"share\"", first + 1), std::string::npos) << "posted once";
}

// A damaged result layout must not leave a result without its way back
// over a stage that is over: the stage goes back to the select instead.
class DamagedResult : public ResultScreen, public ::testing::WithParamInterface<layout_damage::Damage> {
 protected:
  // The base has to be set up first. The damaged copy must be in place before a stage ends,
  // because the result reads its layout then.
  void SetUp() override {
    ResultScreen::SetUp();
    ASSERT_TRUE(layout_damage::placeDamagedCopy(CLEAVIX_RESOURCE_DIR, "res/main_result.csb", folder, GetParam()));
  }
  files_test::TempDir folder;
};

TEST_P(DamagedResult, TheEndOfAStageNeverLeavesThePlayerStuck) {
  // Both outcomes run in one test, as a kind of damage may spoil one set of buttons and spare the
  // other. Either a layer comes up with its way back, or there is no layer and the stage leaves by
  // itself.
  for (const int clearLevel : {2, 0}) {
    PhysicsWorldScene& stage = startStage(clearLevel ? 5 : 6);
    frames(40);
    stage.clearLevel = clearLevel;
    const int before = sceneChanges;
    stage.showResult();
    if (auto* layer = dynamic_cast<ResultLayer*>(stage.getResultLayer())) {
      ASSERT_NE(layer->contentsNode, nullptr) << "a result without its buttons";
      EXPECT_NE(button(*layer, clearLevel ? "button_stage" : "button_stage_24"), nullptr) << "the way back";
      continue;
    }
    // The log is not cleared between the passes, so the expected count grows: 1 line after the
    // pass with clear level 2, then 2 after the one with 0.
    EXPECT_EQ(std::count_if(logs.lines().begin(), logs.lines().end(),
                            [](const std::string& line) { return line.starts_with("result: "); }),
              clearLevel ? 1 : 2)
        << "one line says why";
    frames(60);
    EXPECT_EQ(sceneChanges, before + 1) << "clear level " << clearLevel;
    EXPECT_EQ(lastScene, "ChooseStageScene") << "back on the select";
    // The scene stack must have settled, as the next pass starts another stage on it.
    EXPECT_FALSE(engine::SceneStack::shared().hasPendingChanges());
  }
}

// Makes one test for each entry of kinds(), so a new kind of damage is covered without a change
// here.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedResult, ::testing::ValuesIn(layout_damage::kinds()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace stage_screens_test
