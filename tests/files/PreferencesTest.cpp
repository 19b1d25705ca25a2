/*
 * Checks that stored preferences survive a restart and that a damaged file never costs the player
 * its bytes. The preferences live in one JSON file in the writable directory, and a reload reads
 * them again from there, which stands in for restarting the game. A file that cannot be understood
 * is renamed and logged, and the defaults apply until something new is set.
 */
#include "engine/files/Preferences.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/files/FileLocator.h"

using engine::Preferences;
using files_test::readFile;
using files_test::TempDir;
using files_test::writeFile;

namespace {

// Builds valid JSON of any depth: a depth of 2 gives {"a":{"a":1}}.
std::string nestedObjects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  return text + "1" + std::string(static_cast<size_t>(depth), '}');
}

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory has to be set before the reload, which then finds an empty folder and drops
    // the values an earlier test left in the shared object.
    ASSERT_TRUE(engine::FileLocator::shared().setWritableDirectory(dir.path()));
    prefs.reload();
  }

  // Lists the damaged files that were set aside, in whatever order the folder gives them.
  std::vector<std::string> asideFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with("preferences.json.damaged-"))
        found.push_back(entry.path().string());
    return found;
  }

  TempDir dir;
  Preferences& prefs = Preferences::shared();
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
  EXPECT_FALSE(prefs.getBool("foxFlag", false));
  EXPECT_TRUE(prefs.getBool("SOUND_SWITCH", true));
  prefs.setBool("foxFlag", true);
  prefs.setBool("SOUND_SWITCH", false);
  prefs.setInt("launches", -42);
  prefs.setString("name", "切ろうぜ \"quoted\"");

  // From here the values can only come from the file, including the negative number, the quotes
  // and the Japanese text.
  prefs.reload();
  EXPECT_TRUE(prefs.getBool("foxFlag", false));
  EXPECT_FALSE(prefs.getBool("SOUND_SWITCH", true));
  EXPECT_EQ(prefs.getInt("launches", 0), -42);
  EXPECT_EQ(prefs.getString("name"), "切ろうぜ \"quoted\"");
  EXPECT_EQ(prefs.filePath(), dir / "preferences.json");
}

TEST_F(PreferencesTest, EachSetIsOnDiskAtOnce) {
  prefs.setInt("stage", 7);
  // Another directory, then back: only what was written comes back.
  TempDir other;
  ASSERT_TRUE(engine::FileLocator::shared().setWritableDirectory(other.path()));
  prefs.reload();
  // The other folder has no file, so the stage must be gone here; otherwise the 7 read later might
  // only have stayed in memory.
  EXPECT_EQ(prefs.getInt("stage", -1), -1);
  ASSERT_TRUE(engine::FileLocator::shared().setWritableDirectory(dir.path()));
  prefs.reload();
  EXPECT_EQ(prefs.getInt("stage", -1), 7);
}

TEST_F(PreferencesTest, AKeyOfAnotherTypeReadsAsTheFallback) {
  // The file is valid JSON with values of unexpected types, so each getter gives its fallback and
  // the file is not treated as damaged. The number 1e300 is a number but far too large for an int,
  // so it reads as the fallback 9.
  writeFile(dir / "preferences.json", R"({"flag": 1, "count": true, "text": 3, "big": 1e300, "list": [1]})");
  prefs.reload();
  EXPECT_TRUE(prefs.getBool("flag", true));
  EXPECT_EQ(prefs.getInt("count", 5), 5);
  EXPECT_EQ(prefs.getString("text", "fallback"), "fallback");
  EXPECT_EQ(prefs.getInt("big", 9), 9);
  EXPECT_EQ(prefs.getInt("list", 4), 4);
  EXPECT_TRUE(asideFiles().empty());
}

TEST_F(PreferencesTest, ADamagedFileIsKeptAsideAndReadsAsEmpty) {
  // Explicit lengths keep the zero byte inside the text. The last entry is well formed but 100000
  // objects deep, and must count as damage rather than exhaust the stack of a parser that calls
  // itself for each level.
  const std::string damaged[] = {
      std::string("{\"foxFlag\": tr", 14),  // cut off mid-write
      "",                                   // empty
      "[true]",                             // not an object
      "null",
      std::string("\x00\xff\xfe garbage", 11),
      "{\"foxFlag\": 1e999}",  // beyond a double's range
      nestedObjects(100000),
  };
  for (const auto& bytes : damaged) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    // Each case has its own folder, so exactly one file set aside can be expected.
    TempDir caseDir;
    ASSERT_TRUE(engine::FileLocator::shared().setWritableDirectory(caseDir.path()));
    writeFile(caseDir / "preferences.json", bytes);

    engine::LogCapture log;
    prefs.reload();
    EXPECT_TRUE(prefs.getBool("SOUND_SWITCH", true));
    EXPECT_FALSE(prefs.getBool("foxFlag", false));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("kept as"), std::string::npos) << log.lines()[0];

    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(caseDir.path()))
      if (entry.path().filename().string().starts_with("preferences.json.damaged-"))
        aside.push_back(entry.path().string());
    ASSERT_EQ(aside.size(), 1u);
    // The file set aside holds the same bytes as before, so nothing is lost by starting over.
    EXPECT_EQ(readFile(aside[0]), bytes);
    EXPECT_FALSE(std::filesystem::exists(caseDir / "preferences.json"));

    // Saving after the damage creates a new, readable file. It leaves the one set aside alone, and
    // the reload logs nothing more.
    prefs.setBool("foxFlag", true);
    prefs.reload();
    EXPECT_TRUE(prefs.getBool("foxFlag", false));
    EXPECT_EQ(readFile(aside[0]), bytes);
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

TEST_F(PreferencesTest, AFileReplacedByADirectoryReadsAsDefaults) {
  std::filesystem::create_directories(dir / "preferences.json");
  engine::LogCapture log;
  prefs.reload();
  EXPECT_TRUE(prefs.getBool("SOUND_SWITCH", true));
  EXPECT_FALSE(prefs.getBool("foxFlag", false));
  ASSERT_EQ(log.lines().size(), 1u);
  // A folder in the file's place is reported as unreadable and stays where it is, unlike a damaged
  // file, which is renamed.
  EXPECT_NE(log.lines()[0].find("cannot read"), std::string::npos) << log.lines()[0];
  EXPECT_TRUE(std::filesystem::is_directory(dir / "preferences.json")) << "nothing of the player's is removed";
}

TEST_F(PreferencesTest, ASecondDamagedFileDoesNotReplaceTheFirstOneSetAside) {
  engine::LogCapture log;
  writeFile(dir / "preferences.json", "first damage");
  prefs.reload();
  writeFile(dir / "preferences.json", "second damage");
  prefs.reload();
  auto aside = asideFiles();
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents{readFile(aside[0]), readFile(aside[1])};
  // The order of a folder listing is not defined, so the contents are sorted before they are
  // compared.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first damage", "second damage"}));
}

}  // namespace
