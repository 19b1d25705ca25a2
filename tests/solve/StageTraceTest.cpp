// The host opens a designer's map at once and traces each game fact: the
// stage's start with its row's numbers, every stroke as a cut or a refusal
// with its reason, and the end.

#include <gtest/gtest.h>

#include "SolverSupport.h"

namespace solver_test {
namespace {

const std::string kMap = "one-cut-drops-blue.tmx";

TEST(StageTraceTest, EveryStrokeIsACutOrARefusalWithItsReason) {
  // The blue block spans x 400 to 680 and y 200 to 280; two cuts allowed.
  struct Stroke {
    const char* line;
    const char* event;
    const char* why;
  };
  const Stroke strokes[] = {
      {"40 swipe 100 600 300 600 4", "cut-refused", "no block crossed"},
      {"60 swipe 450 330 450 240 4", "cut-refused", "ends inside a block"},
      {"80 swipe 401.5 330 401.5 150 4", "cut-refused", "a sliver"},
      {"100 swipe 450 330 450 150 4", "cut", ""},
      {"160 swipe 600 330 600 150 4", "cut", ""},
      {"220 swipe 640 330 640 150 4", "cut-refused", "no cuts left"},
  };
  std::string script;
  for (const Stroke& stroke : strokes) script += std::string(stroke.line) + "\n";
  test_support::TemporaryDirectory folder;
  const HostRun run =
      runHost(folder, {"--stage-file", fixture(kMap), "--cut-limit", "2", "--star-rates", "50,10"}, script, 900);
  ASSERT_EQ(run.process.exitStatus, 0) << run.process.errors;

  const auto starts = events(run.trace, "stage-start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(number(starts[0], "cutLimit"), 2);
  EXPECT_EQ(number(starts[0], "enemies"), 1);
  EXPECT_EQ(number(starts[0], "oneStar"), 1);  // ceil(1 x 10 %)
  EXPECT_EQ(number(starts[0], "threeStars"), 1);

  std::vector<std::pair<long long, std::string>> facts;  // stage frame, what
  for (const char* name : {"cut", "cut-refused"})
    for (const picojson::object& line : events(run.trace, name))
      facts.emplace_back(number(line, "stageFrame"),
                         std::string(name) + (line.count("why") ? ": " + line.at("why").to_str() : ""));
  std::sort(facts.begin(), facts.end());
  ASSERT_EQ(facts.size(), std::size(strokes));
  for (std::size_t i = 0; i < facts.size(); ++i) {
    const std::string expected = std::string(strokes[i].event) + (*strokes[i].why ? ": " + std::string(strokes[i].why) : "");
    EXPECT_EQ(facts[i].second, expected) << strokes[i].line;
    // A stroke is judged when the finger lifts: its start plus its frames.
    EXPECT_EQ(facts[i].first, std::stoll(strokes[i].line) + 4) << strokes[i].line;
  }
  const auto cuts = events(run.trace, "cut");
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_EQ(number(cuts[1], "cut"), 2);
  EXPECT_EQ(number(cuts[1], "blocks"), 1);
  EXPECT_EQ(number(cuts[1], "pieces"), 2);

  // The cuts are used up: the stage ends once it is at rest.
  const auto ends = events(run.trace, "stage-end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(number(ends[0], "cutsUsed"), 2);
  EXPECT_EQ(number(ends[0], "enemies"), 1);
}

// The stage holds its bodies still for a moment after it opens; a player
// who swipes at once must still cut the block he sees.
TEST(StageTraceTest, AStrokeWhileTheStageHoldsItsBodiesAtEntryCuts) {
  test_support::TemporaryDirectory folder;
  const HostRun run = runHost(folder, {"--stage-file", fixture(kMap), "--cut-limit", "2"},
                              "2 swipe 450 330 450 150 4\n", 300);
  ASSERT_EQ(run.process.exitStatus, 0) << run.process.errors;
  EXPECT_EQ(events(run.trace, "cut-refused").size(), 0u);
  const auto cuts = events(run.trace, "cut");
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(number(cuts[0], "stageFrame"), 6);
}

TEST(StageTraceTest, AStageThatCantBeOpenedEndsTheRunWithItsReason) {
  struct Case {
    std::vector<std::string> flags;
    const char* reason;
  };
  const Case cases[] = {
      {{"--stage", "99"}, "stage 99 has no row or no map that can be read"},
      {{"--stage-file", "/nonexistent/stage.tmx"}, "/nonexistent/stage.tmx: the map cannot be read"},
      {{"--stage-file", fixture(kMap), "--stage-sheet", "/nonexistent/sheet.tsv"}, "/nonexistent/sheet.tsv"},
      {{"--stage-file", fixture("../SolverTest.cpp")}, "stage 0 has no row or no map that can be read"},
  };
  for (const Case& c : cases) {
    test_support::TemporaryDirectory folder;
    const HostRun run = runHost(folder, c.flags, "", 600);
    EXPECT_EQ(run.process.exitStatus, 1) << c.reason;
    EXPECT_NE(run.process.errors.find(c.reason), std::string::npos) << run.process.errors;
  }
}

TEST(StageTraceTest, ASmallSheetGivesTheMapItsRow) {
  test_support::TemporaryDirectory folder;
  test_support::writeFile(folder.file("sheet.tsv"),
                          "# a designer's row\nlevel\tcutLimit\tcrushRate2str\tcrushRate1str\nhard\t5\t100\t100\n");
  const HostRun run = runHost(folder, {"--stage-file", fixture(kMap), "--stage-sheet", folder.file("sheet.tsv")}, "", 200);
  ASSERT_EQ(run.process.exitStatus, 0) << run.process.errors;
  const auto starts = events(run.trace, "stage-start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(number(starts[0], "cutLimit"), 5);
}

}  // namespace
}  // namespace solver_test
