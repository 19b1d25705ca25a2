/*
 * Checks how resource names turn into full paths, how files are read and how the writable
 * directory is set. A name is tried in the search paths in the order they were added, and then in
 * the resource root. The locator is shared by the process, so the fixture sets a fresh root and
 * clears the search paths before each test.
 */
#include "engine/files/FileLocator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TempDir.h"
#include "engine/core/Log.h"

using engine::FileLocator;
using files_test::TempDir;
using files_test::writeFile;

namespace {

// The root stands for the game's resources, and the second folder for places outside them. The
// locator is a reference to the shared one, so what a test changes there lasts beyond it.
class FileLocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.setResourceRoot(root.path());
    files.clearSearchPaths();
  }
  void TearDown() override { files.clearSearchPaths(); }

  TempDir root;
  TempDir elsewhere;
  FileLocator& files = FileLocator::shared();
};

struct SearchCase {
  const char* what;
  std::vector<std::string> present;  // files made under the root
  std::string name;
  std::string expected;  // relative to the root; "" for not found
};

TEST_F(FileLocatorTest, ResolvesThroughTheSearchPathsInOrderThenTheRoot) {
  // In the first case the same name exists in three places and the first search path wins; the
  // next two cases take the winner away one at a time. A folder does not count as a match, so
  // "folder" is not found although "res/folder" exists.
  const SearchCase cases[] = {
      {"first search path wins", {"partsImage/a.png", "res/a.png", "a.png"}, "a.png", "partsImage/a.png"},
      {"second search path", {"res/a.png", "a.png"}, "a.png", "res/a.png"},
      {"root last", {"a.png"}, "a.png", "a.png"},
      {"folder inside a name", {"res/sub/b.csb"}, "sub/b.csb", "res/sub/b.csb"},
      {"a name that is a folder", {"res/folder/x"}, "folder", ""},
      {"missing", {"res/other.png"}, "a.png", ""},
      {"empty name", {"a.png"}, "", ""},
  };
  files.addSearchPath("partsImage");
  files.addSearchPath("res/");
  // A search path given without a slash at its end gets one, and one that has it keeps just that
  // one.
  ASSERT_EQ(files.searchPaths(), (std::vector<std::string>{"partsImage/", "res/"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir caseRoot;
    // The root changes for each case while the search paths stay, so relative search paths have to
    // follow the current root.
    files.setResourceRoot(caseRoot.path());
    for (const auto& file : c.present) writeFile(caseRoot / file, file);
    std::string expected = c.expected.empty() ? "" : caseRoot / c.expected;
    EXPECT_EQ(files.fullPathFor(c.name), expected);
    EXPECT_EQ(files.exists(c.name), !c.expected.empty());
  }
}

TEST_F(FileLocatorTest, AnAbsoluteSearchPathIsTakenAsItIs) {
  writeFile(elsewhere / "font.ttf", "outside");
  writeFile(root / "font.ttf", "inside");
  files.addSearchPath(elsewhere.path());
  // The same file name also lies in the root, so the answer shows that the outside folder was
  // searched first.
  EXPECT_EQ(files.fullPathFor("font.ttf"), elsewhere / "font.ttf");
}

TEST_F(FileLocatorTest, AnAbsoluteNameIsCheckedAsItIs) {
  writeFile(elsewhere / "x.txt", "x");
  writeFile(root / "res/x.txt", "y");
  files.addSearchPath("res");
  EXPECT_EQ(files.fullPathFor(elsewhere / "x.txt"), elsewhere / "x.txt");
  // A missing absolute name is not looked for anywhere else.
  EXPECT_EQ(files.fullPathFor(elsewhere / "missing.txt"), "");
}

TEST_F(FileLocatorTest, ReadFileGivesTheBytesOrNothing) {
  // The length is given because the text holds a zero byte, which would otherwise end it after the
  // first letter.
  std::string bytes("a\0b\xff\n", 5);
  writeFile(root / "res/blob.bin", bytes);
  files.addSearchPath("res");
  auto read = files.readFile("blob.bin");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, bytes);
  EXPECT_FALSE(files.readFile("nothing.bin").has_value());
}

// Whatever lies at the path, a read gives the bytes or nothing, and never
// throws or waits.
TEST_F(FileLocatorTest, ReadingWhatIsNoFileGivesNothing) {
  std::filesystem::create_directories(root / "folder.json");
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a plain
  // open would hang the test.
  ASSERT_EQ(::mkfifo((root / "pipe.json").c_str(), 0600), 0);
  writeFile(root / "empty.json", "");
  const std::pair<const char*, std::string> cases[] = {
      {"a directory", root / "folder.json"},
      {"a named pipe nobody writes to", root / "pipe.json"},
      {"nothing", root / "missing.json"},
      {"a path through a file", root / "empty.json/inside"},
  };
  for (const auto& [what, path] : cases) EXPECT_FALSE(engine::readWholeFile(path).has_value()) << what;
  // An empty file is a successful read of no bytes, which differs from no result at all.
  EXPECT_EQ(engine::readWholeFile(root / "empty.json"), std::optional<std::string>(""));
}

TEST_F(FileLocatorTest, SettingTheWritableDirectoryCreatesItAndEndsWithASlash) {
  std::string nested = elsewhere / "deep/er/data";
  ASSERT_TRUE(files.setWritableDirectory(nested));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_EQ(files.writableDirectory(), nested + "/");
  // Setting the same directory again, now with a slash, must succeed although it exists, and must
  // not double the slash.
  ASSERT_TRUE(files.setWritableDirectory(nested + "/"));
  EXPECT_EQ(files.writableDirectory(), nested + "/");
}

TEST_F(FileLocatorTest, AWritableDirectoryThatCannotBeMadeIsRefused) {
  writeFile(elsewhere / "plain-file", "not a folder");
  ASSERT_TRUE(files.setWritableDirectory(elsewhere.path()));
  engine::LogCapture log;
  // A folder cannot be made below a plain file. After this and the empty name, the directory set
  // before must still be in use.
  EXPECT_FALSE(files.setWritableDirectory(elsewhere / "plain-file/sub"));
  EXPECT_FALSE(files.setWritableDirectory(""));
  EXPECT_EQ(files.writableDirectory(), elsewhere.path() + "/");
}

}  // namespace
