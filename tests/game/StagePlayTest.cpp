// A whole stage played headless, and the slicing rules seen through real
// strokes on a real world.

#include "StageFixture.h"
#include "StageFrame.h"
#include "engine/render/Texture.h"
#include "files/TempDir.h"

namespace game_test {
namespace {

using engine::Vec2;

// "blue-block-on-a-pillar": a blue 280 × 80 block from (400, 200) to
// (680, 280), balanced on a grey pillar from x 520 to 560, a standing enemy
// on the floor under the block's left end at (450, 100).
constexpr Vec2 kAboveBridge{540, 330};
// Together the two points make a vertical stroke through the block's middle, starting 50 above its
// top and ending 30 below its bottom. The lower end is in line with the pillar, which such a
// stroke leaves whole.
constexpr Vec2 kBelowBridge{540, 170};

class StagePlay : public StageFixture {
 protected:
  // Leaves the star rates at their defaults of 60 and 30, which the threshold and star checks
  // depend on.
  PhysicsWorldScene& startBridge(int cutLimit = 2) {
    insertStage(5, cutLimit, fixtureText("blue-block-on-a-pillar.tmx"));
    return start();
  }
};

// Checks the starting state that the other tests here take for granted, such as one countable
// block and one enemy.
TEST_F(StagePlay, TheMapBuildsBlocksPillarsFloorAndEnemy) {
  PhysicsWorldScene& stage = startBridge();
  EXPECT_EQ(stage.crushableCount, 1);
  ASSERT_EQ(stage.sliceableBodies.size(), 1u);
  // The body's position is the block's centre, halfway between (400, 200) and (680, 280).
  EXPECT_EQ(stage.sliceableBodies[0]->position(), Vec2(540, 240));
  EXPECT_EQ(stage.totalEnemies, 1);
  EXPECT_EQ(stage.enemyCount, 1);
  // Rates 60 and 30 of one enemy.
  EXPECT_EQ(stage.starThreshold1, 1);
  // Neither 0.6 nor 0.3 of an enemy may become 0; each star asks for at least one defeat.
  EXPECT_EQ(stage.starThreshold2, 1);
  EXPECT_EQ(stage.starThreshold3, 1);
  // The comparisons add 1 for a match and 0 otherwise.
  int pillars = 0, floors = 0;
  for (const auto& body : stage.getPhysicsWorld().bodies()) {
    pillars += body->category() == stage::kUnSliceableBlock;
    floors += body->category() == stage::kFloor;
  }
  EXPECT_EQ(pillars, 1);
  EXPECT_EQ(floors, 1);
}

// The stroke at x 500 leaves a left piece from 400 to 500, centred over the enemy at 450 and clear
// of the pillar, which begins at 520. The right piece still lies across the pillar. What the
// stroke itself changes is checked at once; the fall and the result screen need frames.
TEST_F(StagePlay, AStrokeCutsTheBlockThePiecesFallAndDefeatTheEnemyAndTheStageEnds) {
  PhysicsWorldScene& stage = startBridge();
  frames(31);  // the start freeze is over
  // The reference keeps the old body alive, so it can still be asked after the cut has replaced
  // it.
  const PhysicsWorldScene::BodyRef whole = stage.sliceableBodies[0];
  // Left of the pillar: the left piece has nothing under it but the enemy.
  swipe({500, 330}, {500, 170});

  EXPECT_EQ(stage.cutCount, 1);
  EXPECT_EQ(stage.crushableCount, 2);
  EXPECT_FALSE(whole->isInWorld());
  EXPECT_EQ(bodiesInWorld(stage.sliceableBodies), 2);
  EXPECT_EQ(effectsPlayed("se_slash.mp3"), 1);

  ASSERT_TRUE(runUntil([&] { return stage.enemyCount == 0; }, 600)) << "a piece falls on the enemy";
  EXPECT_EQ(effectsPlayed("se_enemy_die.mp3"), 1);
  EXPECT_TRUE(stage.playFinished);
  // With all three thresholds at 1, the single defeat earns all three stars.
  EXPECT_EQ(stage.clearLevel, 3);

  // The result appears some time after play has finished, so it is waited for separately, and the
  // saved values are read only then.
  ASSERT_TRUE(runUntil([&] { return stage.resultShown; }, 600));
  EXPECT_TRUE(stage.isStagePaused());
  UserStateDAO& states = *UserStateDAO::getInstance();
  EXPECT_EQ(states.getOneDataById(5, "highScore"), "3");
  EXPECT_EQ(states.getOneDataById(5, "cleared"), "1");
  EXPECT_EQ(UserSettingDAO::getInstance()->getOneDataById(1, "lastPlayedStage"), "5");
}

struct StrokeCase {
  const char* name;
  Vec2 from, to;
  bool cuts;
};

// StagePlay is already a test class, so only the parameter interface is added; TestWithParam would
// bring in a second test base.
class Strokes : public StagePlay, public testing::WithParamInterface<StrokeCase> {};

// A stroke that does not cut must leave the number of cuts, the count of blocks and the bodies as
// they were.
TEST_P(Strokes, OnlyAStrokeThatCrossesTheBlockCutsItAndUsesACut) {
  PhysicsWorldScene& stage = startBridge();
  frames(31);
  swipe(GetParam().from, GetParam().to);
  EXPECT_EQ(stage.cutCount, GetParam().cuts ? 1 : 0);
  EXPECT_EQ(stage.crushableCount, GetParam().cuts ? 2 : 1);
  EXPECT_EQ(bodiesInWorld(stage.sliceableBodies), GetParam().cuts ? 2 : 1);
}

// Diagonal enters the top at about x 427 and leaves the bottom at about x 613, both within the
// block's 400 to 680. GrazesACorner meets the left side at y 279.76 and the top at x 400.25, so
// the piece would be a triangle with sides of about a quarter of a unit.
INSTANTIATE_TEST_SUITE_P(
    BlockOnAPillar, Strokes,
    testing::Values(StrokeCase{"Across", kAboveBridge, kBelowBridge, true},
                    StrokeCase{"Diagonal", {380, 300}, {660, 180}, true},
                    StrokeCase{"EndsInside", kAboveBridge, {520, 240}, false},
                    StrokeCase{"StartsInside", {520, 240}, kBelowBridge, false},
                    StrokeCase{"InsideOnly", {450, 240}, {590, 250}, false},
                    StrokeCase{"Misses", {100, 600}, {300, 700}, false},
                    StrokeCase{"ZeroLength", {520, 240}, {520, 240}, false},
                    // Clips the top-left corner by a hair: the piece would be a sliver.
                    StrokeCase{"GrazesACorner", {399, 278.8f}, {401.5f, 281.2f}, false}),
    [](const testing::TestParamInfo<StrokeCase>& info) { return info.param.name; });

TEST_F(StagePlay, AStrokeAcrossTwoBlocksCutsBothAndUsesOneCut) {
  PhysicsWorldScene& stage = startBridge();
  const std::vector<Vec2> square{{-40, 40}, {40, 40}, {40, -40}, {-40, -40}};
  ASSERT_TRUE(stage.createBlock(square, 4, 540, 500, DataManager::kObjectSliceableBlock));
  frames(31);  // the start freeze is over, the red block rests on the blue one
  // The red block starts with its top at y 540, so a stroke from y 600 crosses it wherever it is
  // in its fall.
  swipe({540, 600}, kBelowBridge);
  EXPECT_EQ(stage.cutCount, 1);
  EXPECT_EQ(stage.crushableCount, 2) << "the red block is not counted";
  EXPECT_EQ(bodiesInWorld(stage.sliceableBodies), 4);
}

TEST_F(StagePlay, OnceTheCutsAreUsedUpAStrokeDrawsNoLineAndCutsNothing) {
  PhysicsWorldScene& stage = startBridge(1);
  frames(31);
  swipe(kAboveBridge, kBelowBridge);
  ASSERT_EQ(stage.cutCount, 1);
  auto& touches = engine::TouchDispatcher::shared();
  // A second finger id marks this as a new touch, separate from the stroke that used up the cut.
  touches.dispatch(engine::TouchPhase::Began, {2, {100, 500}, {100, 500}, {100, 500}});
  touches.dispatch(engine::TouchPhase::Moved, {2, {900, 300}, {100, 500}, {100, 500}});
  // Checked between the move and the end, which is when a stroke under way would have a line.
  EXPECT_TRUE(stage.cutLine->isEmpty());
  touches.dispatch(engine::TouchPhase::Ended, {2, {900, 300}, {900, 300}, {100, 500}});
  EXPECT_EQ(stage.cutCount, 1);
  EXPECT_EQ(bodiesInWorld(stage.sliceableBodies), 2);
}

TEST_F(StagePlay, APieceKeepsItsPictureWhereItWasOnTheBlock) {
  PhysicsWorldScene& stage = startBridge();
  frames(31);
  swipe(kAboveBridge, kBelowBridge);
  for (const auto& body : stage.sliceableBodies) {
    if (!body->isInWorld()) continue;
    engine::Node* node = body->node();
    ASSERT_NE(node, nullptr);
    // The picture's position is relative to the piece's node, so the two are added to get a place
    // in the stage. No frame has run since the cut, so the pieces are still where the block was.
    engine::Node* picture = node->getChildren().front().get();
    // The block's picture was centred on the block's centre (540, 240).
    EXPECT_NEAR((node->getPosition() + picture->getPosition()).distance({540, 240}), 0, 1.5f);
  }
}

TEST_F(StagePlay, AFrameOfTheStageShowsTheBlueBlockTheGreyPillarsAndTheEnemy) {
  HeadlessDevice device(640, 1136);
  ASSERT_TRUE(device.isOpen());
  engine::Screen::shared().setDesignSize({960, 1704});
  // Picture names are looked up directly in the fixtures folder, without the game's search paths.
  // This is set before the stage is built, so that its pictures are found there.
  engine::TextureStore::shared().setPathResolver([](std::string_view name) {
    return std::string(CLEAVIX_SOURCE_DIR) + "/tests/game/fixtures/" + std::string(name);
  });
  startBridge();
  frames(2);
  files_test::TempDir directory;
  const std::optional<StageFrame> frame = StageFrame::draw(directory / "stage.png");
  // Reset before the ASSERT below, which would leave the test early and keep the resolver in the
  // shared store.
  engine::TextureStore::shared().setPathResolver(nullptr);
  ASSERT_TRUE(frame);
  // The points avoid one another's bodies: the block is sampled beside the pillar's line, the
  // pillar 80 below the block's bottom edge, and the enemy 25 below its centre. The checks compare
  // channels instead of exact colours, so shading does not matter.
  const engine::Color3 block = frame->at({500, 250}), pillar = frame->at({540, 120}), enemy = frame->at({450, 75});
  const engine::Color3 sky = frame->at({200, 1200});
  EXPECT_GT(block.b, block.r + 80) << "blue block";
  EXPECT_NEAR(pillar.r, pillar.b, 20) << "grey pillar";
  EXPECT_GT(enemy.g, enemy.r) << "green standing enemy";
  EXPECT_NE(sky, block);
}

}  // namespace
}  // namespace game_test
