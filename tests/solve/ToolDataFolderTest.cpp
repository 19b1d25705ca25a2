// The stage tools play stages on the game's code, which opens the game's
// database. Run as a designer runs them, they leave nothing in the current
// directory nor in the user's data home.

#include <gtest/gtest.h>

#include <filesystem>

#include "ChildProcess.h"

namespace {

using test_support::runProcess;
using test_support::TemporaryDirectory;

bool isEmptyFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_empty(path, error) && !error;
}

struct ToolRun {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const ToolRun& run, std::ostream* out) { *out << run.name; }

class ToolDataFolder : public ::testing::TestWithParam<ToolRun> {};

TEST_P(ToolDataFolder, LeavesTheCurrentDirectoryAndTheDataHomeAlone) {
  const TemporaryDirectory current, home;
  std::string command = "cd '" + current.path() + "' && exec";
  for (const std::string& argument : GetParam().arguments) command += " '" + argument + "'";
  const auto run = runProcess({"/bin/sh", "-c", command}, 120,
                              {"HOME=" + home.path(), "XDG_DATA_HOME=" + home.path() + "/data"});
  ASSERT_EQ(run.exitStatus, 0) << run.output << run.errors;
  EXPECT_TRUE(isEmptyFolder(current.path())) << "left in the current directory";
  EXPECT_TRUE(isEmptyFolder(home.path())) << "left in the data home";
}

const std::string kMap = std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/stages/stage01.tmx";

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolDataFolder,
    ::testing::Values(ToolRun{"solver", {CLEAVIX_SOLVE_TOOL, kMap, "--quick"}},
                      ToolRun{"map_check", {CLEAVIX_MAP_TOOL, "check", kMap}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
