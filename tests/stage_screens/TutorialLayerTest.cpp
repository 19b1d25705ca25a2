// The lessons of stages 1 to 3 over a real stage, and a spotlight drawn.
#include "StageScreensFixture.h"
#include "screens/TutorialLayer.h"

namespace stage_screens_test {
namespace {

// Looks among the stage's direct children and returns the first lesson, or null when the stage
// shows none.
TutorialLayer* lessonOf(PhysicsWorldScene& stage) {
  for (const auto& child : stage.getChildren())
    if (auto* lesson = dynamic_cast<TutorialLayer*>(child.get())) return lesson;
  return nullptr;
}

struct LessonCase {
  int stage;
  int armedAfterFrames;  // the lesson can't be skipped before
  int taps;              // taps that end it
};

class Lessons : public StageScreensFixture, public ::testing::WithParamInterface<LessonCase> {};

TEST_P(Lessons, ALessonWaitsUntilArmedAndEndsWithItsTaps) {
  const LessonCase& c = GetParam();
  PhysicsWorldScene& stage = startStage(c.stage);
  TutorialLayer* lesson = lessonOf(stage);
  ASSERT_NE(lesson, nullptr);
  EXPECT_TRUE(data().isTutorialActive);
  // Checks ten frames to either side of the arming point: stage 1 arms by frame 240, so it is
  // unarmed at 230 and armed at 250.
  frames(c.armedAfterFrames - 10);
  EXPECT_FALSE(lesson->isArmed());
  tap(engine::Vec2{480, 800});
  EXPECT_TRUE(data().isTutorialActive) << "an early tap does nothing";
  frames(20);
  ASSERT_TRUE(lesson->isArmed());
  for (int i = 0; i < c.taps; ++i) {
    // Asked before each tap, so stage 2's lesson must survive its first tap and end with the
    // second.
    EXPECT_TRUE(data().isTutorialActive) << "tap " << i;
    tap(engine::Vec2{480, 800});
    // Gives the lesson time to move on before the next tap or the final check.
    frames(40);
  }
  EXPECT_FALSE(data().isTutorialActive);
  EXPECT_EQ(lesson->container()->getParent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FirstStages, Lessons,
                         ::testing::Values(LessonCase{1, 240, 1}, LessonCase{2, 150, 2}, LessonCase{3, 120, 1}));

TEST_F(StageScreensFixture, TheFirstSpotlightLeavesTheCutCounterUnveiled) {
  PhysicsWorldScene& stage = startStage(2);
  // Past the 150 frames after which stage 2's lesson is armed, and with no tap so far its first
  // step is showing.
  frames(200);
  SDL_Surface* frame = shoot("lesson-spotlight.png");
  ASSERT_NE(frame, nullptr);
  const float top = TutorialLayer::displayTop();
  // Both points lie at the same height on the display, one inside the hole and one beside it.
  // Comparing them needs no exact colour: a veiled sum of 150 asks for more than 300 in the hole.
  const engine::Color3 hole = pixel(frame, {150, top - 60}), veiled = pixel(frame, {700, top - 60});
  const engine::Color3 field = pixel(frame, {480, 900});
  SDL_FreeSurface(frame);
  EXPECT_GT(hole.r + hole.g + hole.b, veiled.r + veiled.g + veiled.b + 150) << "the counter shows through the hole";
  EXPECT_LT(field.r + field.g + field.b, 300) << "the field is veiled";
  (void)stage;
}

}  // namespace
}  // namespace stage_screens_test
