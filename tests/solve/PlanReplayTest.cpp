// Every stage's committed plan (masterdata/stages/*.plan, beside its map),
// replayed by the real host from a fresh install: the stage ends at the
// frame and with the stars that the solver wrote into the plan's first
// line, and the result is stored with those stars.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "SolverSupport.h"

namespace solver_test {
namespace {

struct CommittedPlan {
  std::string file;
  int stage = 0;
  bool bonus = false;
  int stars = 0;
  long long endFrame = 0;
  long seed = 1;
};

// "# cleavix-solve bonus stage 1: 3 stars, 6 of 6 defeated, 3 cuts, result
// at stage frame 727, robustness 80%, seed 1"
std::optional<CommittedPlan> readHeader(const std::string& file) {
  const std::string text = test_support::readFile(file);
  static const std::regex header(
      R"(^# cleavix-solve (bonus )?stage (\d+): (\d) stars, .* result at stage frame (\d+), robustness \d+%, seed (\d+))");
  std::smatch match;
  if (!std::regex_search(text, match, header)) return std::nullopt;
  return CommittedPlan{file, std::stoi(match[2]), match[1].matched, std::stoi(match[3]), std::stoll(match[4]),
                       std::stol(match[5])};
}

std::vector<std::string> committedPlans() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/stages"))
    if (entry.path().extension() == ".plan") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

class PlanReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PlanReplayTest, TheHostPlaysThePlanToItsStars) {
  const std::optional<CommittedPlan> plan = readHeader(GetParam());
  ASSERT_TRUE(plan) << GetParam() << ": its first line is not the solver's";
  std::vector<std::string> flags = {"--stage", std::to_string(plan->stage), "--seed", std::to_string(plan->seed)};
  if (plan->bonus) flags.push_back("--bonus");
  test_support::TemporaryDirectory folder;
  // The stage opens after the first start's import: well within 300 frames.
  const HostRun run = runHost(folder, flags, test_support::readFile(plan->file), plan->endFrame + 400);
  ASSERT_EQ(run.process.exitStatus, 0) << run.process.errors;
  const auto ends = events(run.trace, "stage-end");
  ASSERT_EQ(ends.size(), 1u) << "no result: " << run.process.errors;
  EXPECT_EQ(number(ends[0], "stars"), plan->stars);
  EXPECT_EQ(number(ends[0], "stageFrame"), plan->endFrame);
  const std::string table = plan->bonus ? "userreviewstate" : "userstate";
  const std::string stored = "highScore = " + std::to_string(plan->stars);
  bool found = false;
  for (const picojson::object& write : events(run.trace, "db-write"))
    found = found || (write.at("table").to_str() == table && write.at("columns").to_str().find(stored) != std::string::npos &&
                      write.at("row").to_str() == "id = " + std::to_string(plan->stage));
  EXPECT_TRUE(found) << "the result was not stored as " << stored << " in " << table;
}

std::string planName(const ::testing::TestParamInfo<std::string>& info) {
  return std::filesystem::path(info.param).stem().string();
}

INSTANTIATE_TEST_SUITE_P(CommittedPlans, PlanReplayTest, ::testing::ValuesIn(committedPlans()), planName);

}  // namespace
}  // namespace solver_test
