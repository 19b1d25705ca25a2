// A shipped stage drawn with the game's own resources, as the player sees
// it: textured blocks, the floor picture, the level's background and the
// enemies' pictures. Set CLEAVIX_KEEP_FRAMES to a folder to keep the frames.

#include <cstdlib>
#include <filesystem>

#include "StageFixture.h"
#include "StageFrame.h"
#include "files/TempDir.h"

namespace game_test {
namespace {

using engine::Vec2;

// Reads the stage data that the game ships, in contrast to fixtureText, which reads maps made for
// tests.
std::string shippedMap(const std::string& name) {
  return engine::readWholeFile(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/stages/" + name).value_or("");
}

// The device is a member, so it opens before SetUp and closes after TearDown; the stage is
// therefore built and reset while it is open. Design size and device size have the same
// proportions, with 960 units on 640 pixels, so one unit is two thirds of a pixel in both
// directions.
class StageLook : public StageFixture {
 protected:
  // The base comes first because it resets the engine; the resources and the design size are set
  // on the fresh state. A failed ASSERT in here keeps the test body from running.
  void SetUp() override {
    StageFixture::SetUp();
    useResources(CLEAVIX_RESOURCE_DIR);
    ASSERT_TRUE(device.isOpen());
    engine::Screen::shared().setDesignSize({960, 1704});
  }
  // The search paths and the texture resolver live in shared objects, so they would otherwise leak
  // into later tests.
  void TearDown() override {
    useResources("");
    StageFixture::TearDown();
  }

  std::optional<StageFrame> drawFrame(const std::string& name) {
    const std::string path = directory / name;
    std::optional<StageFrame> frame = StageFrame::draw(path);
    // The frame is written to the temporary folder first, and the copy is what survives the test.
    // A file of the same name from an earlier run is overwritten.
    if (const char* keep = std::getenv("CLEAVIX_KEEP_FRAMES"))
      std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                 std::filesystem::copy_options::overwrite_existing);
    return frame;
  }

  files_test::TempDir directory;
  HeadlessDevice device{640, 1136};
};

// How far a patch of the frame is from one flat colour: a picture varies.
int spread(const StageFrame& frame, Vec2 from, Vec2 to) {
  // The limits start crossed over, at 765 and 0, so that the first sample sets both. A patch
  // without a sample would return -765, so from must not exceed to.
  int lowest = 255 * 3, highest = 0;
  for (float x = from.x; x <= to.x; x += 4)
    for (float y = from.y; y <= to.y; y += 4) {
      // Only the sum of the channels is compared: pure red and pure green of equal strength count
      // as the same, and a picture has to vary in brightness to score.
      const engine::Color3 c = frame.at({x, y});
      lowest = std::min(lowest, c.r + c.g + c.b);
      highest = std::max(highest, c.r + c.g + c.b);
    }
  return highest - lowest;
}

TEST_F(StageLook, AShippedStageShowsTexturedBlocksTheFloorTheBackgroundAndTheEnemies) {
  insertStage(5, 3, shippedMap("stage05.tmx"), 67, 34, "normal");
  PhysicsWorldScene& stage = start();
  frames(1);
  const std::optional<StageFrame> frame = drawFrame("stage05.png");
  ASSERT_TRUE(frame);

  // Without this check an empty list would skip the loop and pass.
  ASSERT_FALSE(stage.sliceableBodies.empty());
  for (const auto& body : stage.sliceableBodies) {
    const Vec2 c = body->position();
    // The patch is 24 units wide and sampled every 4, which makes 7 × 7 samples around the block's
    // centre.
    EXPECT_GT(spread(*frame, c - Vec2(12, 12), c + Vec2(12, 12)), 24) << "a stone texture at " << c.x << ", " << c.y;
  }
  // The floor's top is at y 40, so this strip stays just inside it.
  EXPECT_GT(spread(*frame, {40, 4}, {920, 36}), 24) << "the floor picture";
  EXPECT_GT(spread(*frame, {40, 1300}, {920, 1650}), 24) << "the level's background";
  ASSERT_FALSE(stage.enemies.empty());
  // A child of this name appears when an enemy's layout could not be loaded.
  EXPECT_EQ(stage.enemies[0]->getChildByName("standIn"), nullptr) << "the enemy's own picture";
}

// The stroke is dispatched by hand instead of through swipe, because a frame has to be drawn while
// the finger is still down.
TEST_F(StageLook, AStrokeShowsItsDotsAndLineAndCutPiecesKeepTheirTexture) {
  insertStage(5, 3, fixtureText("blue-block-on-a-pillar.tmx"), 60, 30, "easy");
  PhysicsWorldScene& stage = start();
  frames(31);
  auto& touches = engine::TouchDispatcher::shared();
  const Vec2 from{500, 400}, to{580, 120};
  touches.dispatch(engine::TouchPhase::Began, {1, from, from, from});
  touches.dispatch(engine::TouchPhase::Moved, {1, to, from, from});
  frames(1);
  const std::optional<StageFrame> during = drawFrame("stroke.png");
  ASSERT_TRUE(during);
  // The middle of the stroke is (540, 260), on the blue block, so the line has to be bright over
  // the block too. White would score 765.
  const engine::Color3 dot = during->at(from), line = during->at((from + to) * 0.5f);
  EXPECT_GT(dot.r + dot.g + dot.b, 600) << "the bright dot where the finger came down";
  EXPECT_GT(line.r + line.g + line.b, 600) << "the line to the finger";

  touches.dispatch(engine::TouchPhase::Ended, {1, to, to, from});
  ASSERT_EQ(stage.cutCount, 1);
  frames(3);
  const std::optional<StageFrame> after = drawFrame("cut.png");
  ASSERT_TRUE(after);
  for (const auto& body : stage.sliceableBodies) {
    // The block that was cut is no longer drawn, so its position says nothing about the picture.
    if (!body->isInWorld()) continue;
    const Vec2 c = body->position();
    EXPECT_GT(spread(*after, c - Vec2(10, 10), c + Vec2(10, 10)), 24) << "a textured piece at " << c.x << ", " << c.y;
  }
}

// Pixels near `centre` close to `colour`: a mark that reads on screen.
int pixelsLike(const StageFrame& frame, Vec2 centre, engine::Color3 colour) {
  // Samples are 2 units apart, about 1.3 pixels, so inside the frame no pixel is counted twice.
  // The window is far narrower than the 300 units between the enemies, so a neighbour's mark
  // cannot be counted.
  int count = 0;
  for (float x = centre.x - 72; x <= centre.x + 72; x += 2)
    for (float y = centre.y - 80; y <= centre.y + 72; y += 2) {
      const engine::Color3 c = frame.at({x, y});
      // The distance is summed over the channels: (210, 70, 60) is 16 + 12 + 12 = 40 from the
      // headband's red and counts. Red and gold are 170 apart, so no pixel can match both.
      if (std::abs(c.r - colour.r) + std::abs(c.g - colour.g) + std::abs(c.b - colour.b) < 60) count += 1;
    }
  return count;
}

TEST_F(StageLook, StandingWalkingAndJumpingEnemiesEachWearTheirOwnLook) {
  struct Kind {
    const char* name;
    int x;
    bool move, onlyJump, headband, cap;
  };
  const Kind kinds[] = {
      {"standing", 180, false, false, false, false},
      {"walking", 480, true, false, true, false},
      {"jumping", 780, true, true, false, true},
  };
  insertStage(5, 3, fixtureText("floor-only.tmx"), 60, 30, "easy");
  PhysicsWorldScene& stage = start();
  const float onTheFloor = 40 + PhysicsWorldScene::kEnemyRadius;
  // The enemies are created in the table's order, and the loop below relies on that to pair
  // stage.enemies[k] with kinds[k].
  for (const Kind& kind : kinds) ASSERT_TRUE(stage.createEnemy(kind.x, int(onTheFloor), kind.move, kind.onlyJump));
  frames(1);
  const std::optional<StageFrame> frame = drawFrame("kinds.png");
  ASSERT_TRUE(frame);

  const engine::Color3 headband{226, 58, 48}, cap{250, 196, 40};
  constexpr int kReads = 40;  // pixels of a mark a player sees at phone size
  constexpr int kNone = 10;   // stray ones from the flowers behind
  for (std::size_t k = 0; k < std::size(kinds); ++k) {
    const Vec2 at = stage.enemies[k]->getPosition();
    const int red = pixelsLike(*frame, at, headband), gold = pixelsLike(*frame, at, cap);
    if (kinds[k].headband) EXPECT_GT(red, kReads) << kinds[k].name << " wears its headband";
    else EXPECT_LT(red, kNone) << kinds[k].name << " wears no headband";
    if (kinds[k].cap) EXPECT_GT(gold, kReads) << kinds[k].name << " wears its cap";
    else EXPECT_LT(gold, kNone) << kinds[k].name << " wears no cap";
  }
}

}  // namespace
}  // namespace game_test
