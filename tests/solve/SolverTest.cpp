// The solver on small fixtures: what it finds, what it reports before the
// first touch, how it counts strokes once, and that what it simulates is
// what the host plays.

#include <gtest/gtest.h>

#include <set>

#include "PlanSearch.h"
#include "SolverSupport.h"
#include "StrokeCandidates.h"
#include "engine/core/Log.h"

namespace solver_test {
namespace {

// Loads the physics once for all tests of the suite and keeps the log captured while each test
// runs. Tests that simulate a stage need this fixture; those that only work on outlines or scripts
// use plain TEST.
class SolverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    solve::SimulationSettings settings;
    settings.resourceDirectory = CLEAVIX_RESOURCE_DIR;
    // The same sheet that the game's data is kept in, so that the solver's physics can agree with
    // the host's. A reading problem comes back as text in error, hence the check for an empty
    // string before the settings are used.
    settings.physics = physicsTuningFromSheet(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/sheets/physicssetting.tsv", &error);
    ASSERT_EQ(error, "");
    solve::prepareSimulation(settings);
  }

  // Small limits keep a search short enough for a test; the fixtures need only a single cut, so a
  // narrow beam still finds it.
  static solve::SearchSettings smallSearch() {
    solve::SearchSettings search;
    search.beamWidth = 2;
    search.candidatesPerState = 30;
    search.sampledPlans = 8;
    search.variants = 8;
    return search;
  }

  // A new capture for every test, since GoogleTest builds the fixture object anew each time.
  engine::LogCapture quiet;
};

// The best plan and the table of fewest cuts must agree. The table is indexed by stars less one,
// so slot 2 is for three stars, and it is optional because a star count may not have been reached.
TEST_F(SolverTest, FindsTheOneCutThatDropsBlueOnTheEnemy) {
  const solve::StageReport report = solve::searchStage(fixtureStage("one-cut-drops-blue.tmx"), smallSearch());
  ASSERT_TRUE(report.best);
  EXPECT_EQ(report.bestOutcome.stars, 3);
  EXPECT_TRUE(report.bestOutcome.ended);
  EXPECT_EQ(report.bestOutcome.cutsUsed, 1);
  ASSERT_TRUE(report.fewestCuts[2]);
  EXPECT_EQ(*report.fewestCuts[2], 1);
  EXPECT_TRUE(report.beforeTouch.empty());
}

TEST_F(SolverTest, ABlockThatFallsByItselfIsReportedBeforeTheFirstTouch) {
  const std::vector<solve::StageFact> moves = solve::movesBeforeTouch(fixtureStage("falls-before-touch.tmx"));
  // The defeat comes first; the block then lands on the floor, which takes it.
  ASSERT_EQ(moves.size(), 2u);
  // The texts are matched in part only, so the frame number that follows may change with the
  // physics without breaking the test.
  EXPECT_NE(moves[0].what.find("enemy 0 defeated at stage frame"), std::string::npos) << moves[0].what;
  EXPECT_NE(moves[1].what.find("a block left the stage"), std::string::npos) << moves[1].what;
  // Where the enemy stood: under the block (x 400 to 680).
  EXPECT_GT(moves[0].at.x, 400);
  // Together with the check above, this puts the defeat between the block's edges: a fact reported
  // at the origin, or at the block's landing place outside them, would fail.
  EXPECT_LT(moves[0].at.x, 680);
  // The counter-example: a stage where nothing moves by itself must report nothing.
  EXPECT_TRUE(solve::movesBeforeTouch(fixtureStage("one-cut-drops-blue.tmx")).empty());
}

TEST_F(SolverTest, ABlockThatLeavesTheStageByItselfIsReportedBeforeTheFirstTouch) {
  // A blue block drawn standing on the floor, which takes it away.
  const std::vector<solve::StageFact> moves = solve::movesBeforeTouch(fixtureStage("block-on-the-floor.tmx"));
  ASSERT_FALSE(moves.empty());
  EXPECT_NE(moves[0].what.find("a block left the stage at stage frame"), std::string::npos) << moves[0].what;
  // The block is gone when the fact is written, so the position has to come from before it left.
  EXPECT_LT(moves[0].at.x, 240) << "where the block was last seen";
}

TEST_F(SolverTest, AnEnemyUnderAFixedSlabIsOneNoPieceReaches) {
  // The current stage 6, whose three enemies sit under the slab that holds
  // the blocks.
  const std::vector<solve::StageFact> unreachable = solve::unreachableEnemies(fixtureStage("enemies-under-a-slab.tmx"));
  ASSERT_EQ(unreachable.size(), 3u);
  EXPECT_NE(unreachable[0].what.find("enemy 0: no falling piece reaches it"), std::string::npos) << unreachable[0].what;
  // An enemy that the one-cut fixture's falling piece does reach must not be listed.
  EXPECT_TRUE(solve::unreachableEnemies(fixtureStage("one-cut-drops-blue.tmx")).empty());
}

// An empty signature means that the stroke cuts nothing. Both ends must lie outside the block with
// the block between them, so (-50,50) to (150,50) cuts the square, while stopping at (50,50)
// doesn't.
TEST(StrokeCandidateTest, AStrokeCutsABlockOnlyWhenItCrossesItWhole) {
  const std::vector<solve::BlockOutline> square{{7, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}}};
  struct Case {
    engine::Vec2 from, to;
    bool cuts;
  };
  const Case cases[] = {
      {{-50, 50}, {150, 50}, true},   // across
      {{150, 50}, {-50, 50}, true},   // across, the other way
      {{-50, 50}, {50, 50}, false},   // ends inside
      {{50, 50}, {150, 50}, false},   // starts inside
      {{20, 50}, {80, 50}, false},    // inside only
      {{-50, 150}, {150, 150}, false} // misses
  };
  for (const Case& c : cases)
    EXPECT_EQ(!solve::cutSignature(square, c.from, c.to).empty(), c.cuts) << c.from.x << "," << c.from.y;
  // Either direction, and a longer overshoot, make the same pieces.
  EXPECT_EQ(solve::cutSignature(square, {-50, 50}, {150, 50}), solve::cutSignature(square, {300, 50}, {-200, 50}));
  // Moving the stroke by 10 changes the pieces, so it must change the signature too; otherwise the
  // search would drop a different cut as a repeat.
  EXPECT_NE(solve::cutSignature(square, {-50, 50}, {150, 50}), solve::cutSignature(square, {-50, 60}, {150, 60}));
}

// A rectangle and a triangle with a gap between them, so that strokes can cut either one or both.
TEST(StrokeCandidateTest, EachCandidateCutsSomethingAndNoTwoCutTheSame) {
  const std::vector<solve::BlockOutline> blocks{{1, {{100, 500}, {300, 500}, {300, 600}, {100, 600}}},
                                                {2, {{500, 500}, {600, 500}, {550, 650}}}};
  const std::vector<solve::Candidate> candidates = solve::strokeCandidates(blocks, solve::PlayArea{});
  ASSERT_GT(candidates.size(), 20u);
  std::set<std::string> signatures;
  for (const solve::Candidate& candidate : candidates) {
    // The stored signature must be the one its own end points give, since duplicates are told
    // apart by it.
    EXPECT_EQ(candidate.signature, solve::cutSignature(blocks, candidate.from, candidate.to));
    EXPECT_FALSE(candidate.signature.empty());
    signatures.insert(candidate.signature);
  }
  // A set keeps equal signatures once, so the sizes match only if no two candidates make the same
  // cut.
  EXPECT_EQ(signatures.size(), candidates.size());
  // Some strokes cut both blocks at once.
  EXPECT_TRUE(std::any_of(candidates.begin(), candidates.end(), [](const solve::Candidate& c) {
    // A signature names each block it cuts by its number and a colon, so finding both "1:" and
    // "2:" means one stroke went through both.
    return c.signature.find("1:") != std::string::npos && c.signature.find("2:") != std::string::npos;
  }));
}

// Writes a plan and reads it back, strokes and lesson taps alike. The leading "#" line must be
// skipped, and the coordinates .5 compare exactly because binary stores them without rounding.
TEST(PlanScriptTest, APlanComesBackFromItsScript) {
  solve::Plan plan;
  plan.strokes = {{32, {10.5f, 700}, {900, 720.5f}, 6}, {150, {480, 1200}, {480, 300}, 4}};
  plan.lessonTaps = {40, 60};
  std::string error;
  const std::optional<solve::Plan> back = solve::planFromScript("# a plan\n" + solve::planScript(plan), &error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->strokes.size(), 2u);
  EXPECT_EQ(back->strokes[1].frame, 150);
  EXPECT_EQ(back->strokes[0].from.x, 10.5f);
  EXPECT_EQ(back->strokes[0].to.y, 720.5f);
  EXPECT_EQ(back->strokes[1].duration, 4);
  EXPECT_EQ(back->lessonTaps, plan.lessonTaps);
  // A command that no plan contains must fail as a whole, with the offending line's number in the
  // message, instead of being passed over.
  EXPECT_FALSE(solve::planFromScript("10 background\n", &error));
  EXPECT_NE(error.find("line 1"), std::string::npos);
}

// Searches in the simulation, then gives the found plan to the real host as a script. Stars, end
// frame and cuts must all agree; a difference of one frame already means that the two have drifted
// apart.
TEST_F(SolverTest, WhatTheSolverPlaysTheHostPlaysFrameForFrame) {
  const DirectStage stage = fixtureStage("one-cut-drops-blue.tmx");
  const solve::StageReport report = solve::searchStage(stage, smallSearch());
  ASSERT_TRUE(report.best);
  test_support::TemporaryDirectory folder;
  // The host opens the map file directly, with a fixed seed so that runs are repeatable. 2000
  // frames leave room for the start-up before the stage.
  const HostRun run = runHost(folder, {"--stage-file", fixture("one-cut-drops-blue.tmx"), "--seed", "1"},
                              solve::planScript(*report.best), 2000);
  ASSERT_EQ(run.process.exitStatus, 0) << run.process.errors;
  const auto ends = events(run.trace, "stage-end");
  ASSERT_EQ(ends.size(), 1u) << run.process.errors;
  EXPECT_EQ(number(ends[0], "stars"), report.bestOutcome.stars);
  EXPECT_EQ(number(ends[0], "stageFrame"), report.bestOutcome.endFrame);
  EXPECT_EQ(number(ends[0], "cutsUsed"), report.bestOutcome.cutsUsed);
  const auto defeats = events(run.trace, "defeat");
  ASSERT_EQ(static_cast<int>(defeats.size()), report.bestOutcome.defeated);
  EXPECT_EQ(number(defeats[0], "enemy"), 0);
  // number() gives -1 when the key is missing, so this also proves that the defeat names a block.
  EXPECT_GT(number(defeats[0], "block"), 0) << "the blue piece that fell on it";
  // A designer's map is no stage of the player's: nothing of it is stored.
  const long long started = number(events(run.trace, "stage-start").at(0), "frame");
  // Writes from the first start's import come before the stage opens and are expected, so only the
  // frame tells them from a stored result.
  for (const picojson::object& write : events(run.trace, "db-write"))
    EXPECT_LT(number(write, "frame"), started) << write.at("table").to_str() << ": " << write.at("columns").to_str();
}

}  // namespace
}  // namespace solver_test
