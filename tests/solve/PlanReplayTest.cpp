// Every stage's committed plan (masterdata/stages/*.plan, beside its map),
// replayed by the real host from a fresh install: the stage ends at the
// frame and with the stars that the solver wrote into the plan's first
// line, and the result is stored with those stars.

#include <gtest/gtest.h>

#include <filesystem>

#include "PlanHeader.h"
#include "SolverSupport.h"

namespace solver_test {
namespace {

std::vector<std::string> committedPlans() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/stages"))
    if (entry.path().extension() == ".plan") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

class PlanReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PlanReplayTest, TheHostPlaysThePlanToItsStars) {
  const std::string text = test_support::readFile(GetParam());
  const std::optional<PlanHeader> plan = parsePlanHeader(text);
  ASSERT_TRUE(plan) << GetParam() << ": its first line is not the solver's";
  bool bonus = false;
  const std::optional<int> stage = plannedStageNumber(*plan, &bonus);
  ASSERT_TRUE(stage) << plan->stageName;
  std::vector<std::string> flags = {"--stage", std::to_string(*stage), "--seed", std::to_string(plan->seed)};
  if (bonus) flags.push_back("--bonus");
  test_support::TemporaryDirectory folder;
  // The stage opens after the first start's import: well within 400 frames.
  const HostRun run = runHost(folder, flags, text, plan->resultFrame + 400);
  ASSERT_EQ(run.process.exitStatus, 0) << run.process.errors;
  const auto ends = events(run.trace, "stage-end");
  ASSERT_EQ(ends.size(), 1u) << "no result: " << run.process.errors;
  EXPECT_EQ(number(ends[0], "stars"), plan->stars);
  EXPECT_EQ(number(ends[0], "stageFrame"), plan->resultFrame);
  EXPECT_EQ(number(ends[0], "defeated"), plan->defeated);
  // A failed stage stores no score.
  if (plan->stars == 0) return;
  const std::string table = bonus ? "userreviewstate" : "userstate";
  const std::string stored = "highScore = " + std::to_string(plan->stars);
  bool found = false;
  for (const picojson::object& write : events(run.trace, "db-write"))
    found = found || (write.at("table").to_str() == table && write.at("columns").to_str().find(stored) != std::string::npos &&
                      write.at("row").to_str() == "id = " + std::to_string(*stage));
  EXPECT_TRUE(found) << "the result was not stored as " << stored << " in " << table;
}

std::string planName(const ::testing::TestParamInfo<std::string>& info) {
  return std::filesystem::path(info.param).stem().string();
}

INSTANTIATE_TEST_SUITE_P(CommittedPlans, PlanReplayTest, ::testing::ValuesIn(committedPlans()), planName);

}  // namespace
}  // namespace solver_test
