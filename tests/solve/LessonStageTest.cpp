// Stage 3 played as a new player plays it, by the real host from a fresh
// install: the swipe the lesson's finger shows, across the red block, stuns
// the standing enemy and brings up the stun lesson; after it, one cut of the
// blue bar wins three stars.

#include <gtest/gtest.h>

#include "SolverSupport.h"

namespace solver_test {
namespace {

// Taps every 20 frames from `first` to `last`: each lesson ends with a tap
// once it is armed, and an early tap does nothing.
std::string taps(int first, int last) {
  std::string lines;
  for (int frame = first; frame <= last; frame += 20)
    lines += std::to_string(frame) + " down 480 900\n" + std::to_string(frame) + " up 480 900\n";
  return lines;
}

TEST(LessonStageTest, StageThreesObviousMoveStunsUnderTheLessonThenWinsThreeStarsInTwoCuts) {
  // The red block stands on the right shelf; the blue bar is balanced on its
  // peg over the field's middle.
  const std::string script = taps(1, 141) + "151 swipe 750 430 900 590 6\n" + taps(200, 440) +
                             "480 swipe 480 470 480 330 6\n";
  test_support::TemporaryDirectory folder;
  const HostRun run = runHost(folder, {"--stage", "3", "--seed", "1"}, script, 1500);
  ASSERT_EQ(run.process.exitStatus, 0) << run.process.errors;

  const auto stuns = events(run.trace, "stun");
  ASSERT_EQ(stuns.size(), 1u) << "the red piece stuns one enemy";
  EXPECT_EQ(number(stuns[0], "enemy"), 1) << "the standing enemy in the notch under the shelf";
  const long long stunned = number(stuns[0], "stageFrame");
  const auto defeats = events(run.trace, "defeat");
  ASSERT_EQ(defeats.size(), 2u);
  for (const picojson::object& defeat : defeats) EXPECT_GT(number(defeat, "stageFrame"), stunned);

  // The stun lesson lies over the stage and takes the taps until one ends it;
  // the taps after it reach the stage and cross no block.
  long long firstRefusalAfterTheStun = -1;
  for (const picojson::object& refused : events(run.trace, "cut-refused")) {
    const long long frame = number(refused, "stageFrame");
    if (frame > stunned && (firstRefusalAfterTheStun < 0 || frame < firstRefusalAfterTheStun))
      firstRefusalAfterTheStun = frame;
  }
  EXPECT_GT(firstRefusalAfterTheStun, stunned + 60) << "taps reached the stage while the lesson was up";
  EXPECT_LT(firstRefusalAfterTheStun, 480) << "the lesson never ended";

  const auto ends = events(run.trace, "stage-end");
  ASSERT_EQ(ends.size(), 1u) << run.process.errors;
  EXPECT_EQ(number(ends[0], "stars"), 3);
  EXPECT_EQ(number(ends[0], "defeated"), 2);
  EXPECT_EQ(number(ends[0], "cutsUsed"), 2);
}

}  // namespace
}  // namespace solver_test
