// What the stage shows beside its rules, with the game's own resource
// folder: the enemies' layouts and their poses, the death animation, the
// particles of a cut and of a block falling through the floor, and the tile
// map drawn under the bodies.

#include "StageFixture.h"
#include "StageFrame.h"
#include "engine/particles/ParticleSystem.h"
#include "files/TempDir.h"

namespace game_test {
namespace {

using engine::Vec2;
using BodyRef = PhysicsWorldScene::BodyRef;

// An 80 × 80 block, clockwise and relative to its own centre, as createBlock takes it.
const std::vector<Vec2> kSquare{{-40, 40}, {40, 40}, {40, -40}, {-40, -40}};
// The floor's top plus the distance up to an enemy's centre; an enemy created here stands instead
// of dropping.
constexpr int kOnTheFloor = 40 + 50;

// Looks only at direct children of the layer, which is where the cut and fall effects are added.
int particleSystemsIn(const engine::Node& layer) {
  int count = 0;
  for (const auto& child : layer.getChildren()) count += dynamic_cast<engine::ParticleSystem*>(child.get()) != nullptr;
  return count;
}

// Uses the real layouts and particle files but opens no graphics device; most checks read the node
// tree, and the one test that needs pixels opens its own device.
class StagePresentation : public StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    useResources(CLEAVIX_RESOURCE_DIR);
  }
  void TearDown() override {
    useResources("");
    StageFixture::TearDown();
  }
};

// A pose runs as an action on the enemy's node. If a hop did not stop the pose before it, the five
// hops would leave several actions running at once.
TEST_F(StagePresentation, AnEnemyIsItsLayoutAndPlaysOnePoseAtATime) {
  insertStage(5, 3, fixtureText("floor-only.tmx"));
  PhysicsWorldScene& stage = start();
  ASSERT_TRUE(stage.createEnemy(480, kOnTheFloor, true, false));
  engine::Node& enemy = *stage.enemies[0];
  EXPECT_NE(enemy.getChildByName("monster_body"), nullptr);
  EXPECT_EQ(enemy.getChildByName("standIn"), nullptr);
  EXPECT_EQ(enemy.getNumberOfRunningActions(), 1) << "its standing pose";
  for (int hop = 0; hop < 5; ++hop) {
    stage.springEnemy(0);
    frames(1);
  }
  EXPECT_EQ(enemy.getNumberOfRunningActions(), 1) << "a hop replaces the pose before it";
  // The standing pose has given way to the hop, which plays once.
  EXPECT_FALSE(stage.enemyAnimation(0).loop);
}

// The second enemy is there to show that a defeat plays only the animation with the same index.
TEST_F(StagePresentation, TheDeathAnimationPlaysWhereTheEnemyWasDefeated) {
  insertStage(5, 3, fixtureText("floor-only.tmx"));
  PhysicsWorldScene& stage = start();
  ASSERT_TRUE(stage.createEnemy(300, kOnTheFloor, false, false));
  ASSERT_TRUE(stage.createEnemy(700, kOnTheFloor, false, false));
  const BodyRef blue = stage.createBlock(kSquare, 4, 300, 900, DataManager::kObjectSliceableCrushableBlock);
  engine::Node* puff = stage.dieNodes[0]->getChildByName("die_puff");
  ASSERT_NE(puff, nullptr);
  EXPECT_EQ(puff->getScaleX(), 0) << "hidden until a defeat";

  // The contact is reported by hand, so the defeat happens at a known frame and the animation can
  // be checked by counting from here.
  stage.collisionDetect(bodyOf(stage.enemies[0]), *blue);
  frames(12);
  EXPECT_EQ(stage.dieNodes[0]->getPosition(), Vec2(300, kOnTheFloor));
  EXPECT_GT(puff->getScaleX(), 1);
  // Together with the 12 frames above this makes 42, enough for the animation to reach its end.
  frames(30);
  EXPECT_EQ(stage.dieNodes[0]->getChildByName("die_body")->getOpacity(), 0) << "played once, to its end";
  EXPECT_EQ(stage.dieNodes[1]->getChildByName("die_puff")->getScaleX(), 0);
}

TEST_F(StagePresentation, TheStageOneLessonHoldsTheDeathAnimationHalfway) {
  // Has to be set before start, which builds whichever stage is current.
  data().currentStage = 1;
  insertStage(1, 3, fixtureText("floor-only.tmx"));
  // Answers that the lesson was shown, without showing anything. The hook must be in place before
  // start, because the first lesson opens with the stage.
  stageScreenHooks().showLesson = [](PhysicsWorldScene&, StageLesson) { return true; };
  PhysicsWorldScene& stage = start();
  data().isTutorialActive = false;
  swipe({100, 1500}, {120, 1500});  // dismisses the opening lesson
  ASSERT_TRUE(stage.createEnemy(300, kOnTheFloor, false, false));
  const BodyRef blue = stage.createBlock(kSquare, 4, 300, 900, DataManager::kObjectSliceableCrushableBlock);
  stage.collisionDetect(bodyOf(stage.enemies[0]), *blue);
  EXPECT_TRUE(stage.dieNodes[0]->isPaused());
  // Unpaused, the animation would be over by now, as the test above shows; the scale must still be
  // that of the frame where it was held.
  frames(40);
  EXPECT_NEAR(stage.dieNodes[0]->getChildByName("die_puff")->getScaleX(), 1.3f, 0.01f) << "frame 12 of the defeat";
}

TEST_F(StagePresentation, ACutSendsASparkAlongTheStrokeThatThenGoes) {
  insertStage(5, 3, fixtureText("blue-block-on-a-pillar.tmx"));
  PhysicsWorldScene& stage = start();
  frames(31);
  // The stage must start without particle systems, so that the one counted after the stroke is
  // known to come from the cut.
  ASSERT_EQ(particleSystemsIn(stage), 0);
  swipe({540, 330}, {540, 170});
  ASSERT_EQ(stage.cutCount, 1);
  ASSERT_EQ(particleSystemsIn(stage), 1);
  engine::Node* spark = nullptr;
  for (const auto& child : stage.getChildren())
    if (dynamic_cast<engine::ParticleSystem*>(child.get())) spark = child.get();
  // No frame has run since the stroke, so the spark is still at its starting point.
  EXPECT_EQ(spark->getPosition(), Vec2(540, 330));
  EXPECT_EQ(spark->getScaleX(), 2);
  // This reference keeps the spark alive once the stage has dropped it, so its missing parent can
  // be checked below.
  const engine::Ref<engine::Node> kept = engine::retained(spark);
  frames(6);
  EXPECT_LT(kept->getPosition().y, 330) << "it follows the stroke";
  frames(10);
  EXPECT_EQ(kept->getParent(), nullptr) << "gone at the stroke's end";
}

TEST_F(StagePresentation, AStrokeThatCutsNothingSendsNoSpark) {
  insertStage(5, 3, fixtureText("blue-block-on-a-pillar.tmx"));
  PhysicsWorldScene& stage = start();
  frames(31);
  swipe({100, 900}, {300, 900});
  EXPECT_EQ(particleSystemsIn(stage), 0);
}

// cuts, quietSign and loudSlashes describe the whole reaction to one stroke: a cut is loud, a miss
// is quiet and shows its line, and a tap or a stroke without cuts left gives neither.
struct StrokeSignCase {
  const char* name;
  Vec2 from, to;
  int cutLimit;
  int cuts;               // made by the stroke
  bool quietSign;         // the line flashing out and a soft swish
  int loudSlashes;        // the cut's own sound
};
// GoogleTest finds this through the parameter's namespace and prints the case's name; without it,
// a failure would show the struct as raw bytes.
void PrintTo(const StrokeSignCase& c, std::ostream* out) { *out << c.name; }

class StrokeSigns : public StagePresentation, public ::testing::WithParamInterface<StrokeSignCase> {};

TEST_P(StrokeSigns, AStrokeThatCutsNothingStillShowsItWasSeen) {
  const StrokeSignCase& c = GetParam();
  insertStage(5, c.cutLimit, fixtureText("blue-block-on-a-pillar.tmx"));
  PhysicsWorldScene& stage = start();
  frames(31);
  // Drops the sounds of the stage's start, so that only the stroke is counted.
  sound->clearCalls();
  swipe(c.from, c.to);
  EXPECT_EQ(stage.cutCount, c.cuts);
  int quiet = 0, loud = 0;
  for (const engine::SoundCall& call : sound->calls()) {
    // The swish and the slash are the same file, so only the gain tells them apart; below one half
    // counts as quiet.
    if (call.operation != "playEffect" || call.path != "sound/se_slash.mp3") continue;
    (call.settings.gain < 0.5f ? quiet : loud) += 1;
  }
  EXPECT_EQ(quiet, c.quietSign ? 1 : 0);
  EXPECT_EQ(loud, c.loudSlashes);
  // Held so that the line can still be asked for its parent after the stage removes it. It is null
  // when no line was shown.
  const engine::Ref<engine::Node> line = engine::retained(stage.getChildByName("missedStroke"));
  EXPECT_EQ(line != nullptr, c.quietSign);
  if (!line) return;
  frames(8);
  EXPECT_LT(line->getOpacity(), 255) << "it fades";
  frames(20);
  EXPECT_EQ(line->getParent(), nullptr) << "and goes";
}

// NoCutsLeft repeats the stroke of AMiss with a limit of 0, so the limit is the only thing that
// silences it. ATap moves a single unit, too short to count as a stroke.
INSTANTIATE_TEST_SUITE_P(
    Strokes, StrokeSigns,
    ::testing::Values(StrokeSignCase{"ACut", {540, 330}, {540, 170}, 3, 1, false, 1},
                      StrokeSignCase{"AMiss", {100, 900}, {300, 900}, 3, 0, true, 0},
                      StrokeSignCase{"ATap", {100, 900}, {101, 900}, 3, 0, false, 0},
                      StrokeSignCase{"NoCutsLeft", {100, 900}, {300, 900}, 0, 0, false, 0}),
    [](const ::testing::TestParamInfo<StrokeSignCase>& info) { return std::string(info.param.name); });

TEST_F(StagePresentation, ABlockFallingThroughTheFloorTrailsStarsAndSmokeThatClearAway) {
  insertStage(5, 3, fixtureText("floor-only.tmx"));
  PhysicsWorldScene& stage = start();
  const BodyRef block = stage.createBlock(kSquare, 4, 480, 500, DataManager::kObjectSliceableCrushableBlock);
  int most = 0;
  // The condition also records the highest number of systems seen. It runs before each frame, so a
  // short peak is not missed, as it could be by counting once at the end.
  ASSERT_TRUE(runUntil(
      [&] {
        most = std::max(most, particleSystemsIn(stage));
        return !block->isInWorld();
      },
      600));
  // Started once as the block starts to move in the band above the floor,
  // not again on every frame it moves there.
  EXPECT_EQ(most, 2) << "one star and one smoke system";
  // One sound for the whole fall, for the same reason that the systems are counted.
  EXPECT_EQ(effectsPlayed("se_block_fall.mp3"), 1);
  ASSERT_TRUE(runUntil([&] { return particleSystemsIn(stage) == 0; }, 600)) << "each removes itself when done";
}

TEST_F(StagePresentation, WithoutItsLayoutsAnEnemyStandsInAsAFaceAndCanStillBeDefeated) {
  files_test::TempDir empty;
  // Replaces the resource root from SetUp with an empty folder. This must come before start and
  // createEnemy, which look the layouts up.
  useResources(empty.path());
  insertStage(5, 3, fixtureText("floor-only.tmx"));
  PhysicsWorldScene& stage = start();
  ASSERT_TRUE(stage.createEnemy(300, kOnTheFloor, true, false));
  EXPECT_NE(stage.enemies[0]->getChildByName("standIn"), nullptr);
  stage.springEnemy(0);
  const BodyRef blue = stage.createBlock(kSquare, 4, 300, 900, DataManager::kObjectSliceableCrushableBlock);
  stage.collisionDetect(bodyOf(stage.enemies[0]), *blue);
  frames(40);
  // The rules do not depend on the pictures: the only enemy still counts as defeated, and that
  // ends play.
  EXPECT_EQ(stage.enemyCount, 0);
  EXPECT_TRUE(stage.playFinished);
}

struct BackgroundCase {
  const char* level;
  int backgroundType;
  bool animated;
};

class Backgrounds : public StagePresentation, public testing::WithParamInterface<BackgroundCase> {};

// The timeline exists only for backgrounds made from a layout, so the plain one leaves before the
// checks that use it.
TEST_P(Backgrounds, EachLevelHasItsBackgroundAndOnlyTheLayoutsAnimate) {
  insertStage(5, 3, fixtureText("floor-only.tmx"), 60, 30, GetParam().level);
  PhysicsWorldScene& stage = start();
  EXPECT_EQ(data().backgroundType, GetParam().backgroundType);
  // An ASSERT, because the timeline is dereferenced further down.
  ASSERT_EQ(stage.backgroundTimeline != nullptr, GetParam().animated);
  engine::Node* background = stage.getChildByName("background");
  ASSERT_NE(background, nullptr);
  ASSERT_EQ(background->getChildren().size(), 1u);
  EXPECT_EQ(background->getChildren().front()->getChildByName("stage_back") != nullptr, GetParam().animated);
  if (!GetParam().animated) return;
  EXPECT_TRUE(stage.backgroundTimeline->isPlaying());
  EXPECT_TRUE(stage.backgroundTimeline->isLooping());
  // Pausing must stop the timeline as well as the bodies, and resuming must start it again.
  stage.switchPause(true);
  EXPECT_FALSE(stage.backgroundTimeline->isPlaying()) << "the pause stops the clouds";
  stage.switchPause(false);
  EXPECT_TRUE(stage.backgroundTimeline->isPlaying());
}

// A level name that is none of the three known ones falls back to type 0, a background without
// animation.
INSTANTIATE_TEST_SUITE_P(Levels, Backgrounds,
                         testing::Values(BackgroundCase{"easy", 1, true}, BackgroundCase{"normal", 2, true},
                                         BackgroundCase{"hard", 3, true}, BackgroundCase{"other", 0, false}),
                         [](const testing::TestParamInfo<BackgroundCase>& info) { return info.param.level; });

// Checks both halves of a textured tile: the pixels on screen, and the fixed body at the same
// place.
TEST_F(StagePresentation, TheMapsTilesAreDrawnWhereTheMapPutsThem) {
  files_test::TempDir output;
  HeadlessDevice device(640, 1136);
  ASSERT_TRUE(device.isOpen());
  engine::Screen::shared().setDesignSize({960, 1704});
  // The map's tileset image lies in the fixtures' "stages" folder.
  useResources(std::string(CLEAVIX_SOURCE_DIR) + "/tests/game/fixtures");
  insertStage(5, 3, fixtureText("drawn-tiles.tmx"));
  PhysicsWorldScene& stage = start();
  frames(1);
  const std::optional<StageFrame> frame = StageFrame::draw(output / "tiles.png");
  ASSERT_TRUE(frame);
  // Column 2, row 5 of "decor": orange; column 20, row 15 of "textureBlock": purple.
  const engine::Color3 decor = frame->at({100, 580}), textured = frame->at({820, 180});
  // Tiles are 40 units wide and rows count down from the map's top at y 800. Column 2, row 5 is
  // therefore centred at (2 × 40 + 20, 800 - 5 × 40 - 20) = (100, 580), and column 20, row 15 at
  // (820, 180). The tiles are flat colours, so the match can be exact.
  EXPECT_EQ(decor, engine::Color3(240, 150, 30));
  EXPECT_EQ(textured, engine::Color3(150, 40, 200)) << "the tile itself, not a grey stand-in";
  // Counts only bodies of the fixed category centred exactly on the tile, so a missing body and a
  // doubled one both fail.
  int fixedBodies = 0;
  for (const auto& body : stage.getPhysicsWorld().bodies())
    fixedBodies += body->category() == stage::kUnSliceableBlock && body->position() == Vec2(820, 180);
  EXPECT_EQ(fixedBodies, 1) << "the textured tile has its body";
}

}  // namespace
}  // namespace game_test
