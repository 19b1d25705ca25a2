/*
 * Checks that writing a file through a temporary one either replaces the target completely or
 * changes nothing. Besides the contents, the tests count the entries in the folder, which would
 * show a temporary file left behind.
 */
#include "engine/files/AtomicFile.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "TempDir.h"

using files_test::readFile;
using files_test::TempDir;

namespace {

// Counts files and folders directly inside the folder, not those further down.
int entriesIn(const std::string& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(AtomicFile, WritesAndReplacesLeavingNoTemporaryFile) {
  TempDir dir;
  const std::string target = dir / "state.json";
  ASSERT_TRUE(engine::writeFileAtomically(target, "first"));
  EXPECT_EQ(readFile(target), "first");
  // One mebibyte replaces five bytes, and an empty text then replaces that, so both growing and
  // shrinking must leave no old bytes.
  std::string big(1 << 20, 'x');
  ASSERT_TRUE(engine::writeFileAtomically(target, big));
  EXPECT_EQ(readFile(target), big);
  ASSERT_TRUE(engine::writeFileAtomically(target, ""));
  EXPECT_EQ(readFile(target), "");
  EXPECT_EQ(entriesIn(dir.path()), 1);
}

TEST(AtomicFile, AFailureSaysWhyAndLeavesNothingBehind) {
  TempDir dir;
  std::string whyNot;
  EXPECT_FALSE(engine::writeFileAtomically(dir / "missing-folder/state.json", "x", &whyNot));
  EXPECT_NE(whyNot.find("missing-folder"), std::string::npos) << whyNot;
  EXPECT_EQ(entriesIn(dir.path()), 0);

  // A folder standing where the file should go: the rename fails, the folder stays.
  std::filesystem::create_directory(dir / "taken");
  EXPECT_FALSE(engine::writeFileAtomically(dir / "taken", "x", &whyNot));
  EXPECT_NE(whyNot.find("rename"), std::string::npos) << whyNot;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
  // The one entry is the folder "taken" itself.
  EXPECT_EQ(entriesIn(dir.path()), 1);
}

}  // namespace
