// Layout files that are missing, cut short or damaged load as null (or, where
// the damage is only in a value, as a tree), never as a crash. Run under the
// asan preset too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "LayoutTestSupport.h"
#include "engine/files/FileLocator.h"
#include "engine/layout/LayoutFile.h"

namespace {

using layout_test::LayoutTest;
using namespace engine;

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DamagedLayoutTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "cleavix-layouts-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    FileLocator::shared().addSearchPath(directory_);
    original_ = readBytes(fixture("kinds.csb"));
    ASSERT_GT(original_.size(), 100u);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
    LayoutTest::TearDown();
  }
  // Writes the bytes as a file of its own name (the cache is by path).
  std::string write(const std::string& name, const std::string& bytes) {
    std::ofstream(directory_ + "/" + name, std::ios::binary) << bytes;
    return name;
  }
  std::string directory_;
  std::string original_;
};

void putWord(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

TEST_F(DamagedLayoutTest, BrokenFilesLoadAsNull) {
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
  };
  const Case cases[] = {
      {"empty", [](std::string) { return std::string(); }},
      {"seven bytes", [](std::string b) { return b.substr(0, 7); }},
      {"the first half", [](std::string b) { return b.substr(0, b.size() / 2); }},
      {"all but the last byte", [](std::string b) { return b.substr(0, b.size() - 1); }},
      {"wrong identifier", [](std::string b) { b[4] = 'X'; return b; }},
      {"root offset past the end", [](std::string b) { putWord(b, 0, 0x7ffffff0u); return b; }},
      {"root offset inside the identifier", [](std::string b) { putWord(b, 0, 2); return b; }},
      {"JSON text instead of the binary", [](std::string) { return std::string("{\"root\": {\"name\": \"x\"}}"); }},
      {"zeros", [](std::string b) { return std::string(b.size(), '\0'); }},
      {"all bits set", [](std::string b) { return std::string(b.size(), '\xff'); }},
  };
  for (const Case& c : cases) {
    const std::string name = write(std::string(c.what) + ".csb", c.damage(original_));
    LogCapture log;
    EXPECT_FALSE(LayoutLoader::createNode(name)) << c.what;
    EXPECT_FALSE(LayoutLoader::createTimeline(name)) << c.what;
    EXPECT_EQ(log.lines().size(), 2u) << c.what << ": one line for each refused load";
  }
}

// Shorter than the size, the root offset and the identifier together (12
// bytes), with a size in front that matches: refused before the identifier
// behind the end is read.
TEST_F(DamagedLayoutTest, AFileShorterThanItsHeaderIsRefusedAsShort) {
  for (std::size_t length = 0; length < 12; ++length) {
    std::string bytes(length, 'C');
    if (length >= 4) putWord(bytes, 0, static_cast<std::uint32_t>(length - 4));
    std::string error;
    EXPECT_EQ(LayoutFile::fromBytes("short.csb", bytes, &error), nullptr) << length;
    EXPECT_EQ(error, "too short to be a layout file") << length;
  }
}

TEST_F(DamagedLayoutTest, AMissingFileLoadsAsNullWithALogLine) {
  LogCapture log;
  EXPECT_FALSE(LayoutLoader::createNode("res/no_such_layout.csb"));
  EXPECT_TRUE(log.contains("layout res/no_such_layout.csb: file not found"));
}

TEST_F(DamagedLayoutTest, EveryTruncationIsRefused) {
  LogCapture quiet;
  for (std::size_t length = 0; length < original_.size(); length += 3) {
    const std::string bytes = original_.substr(0, length);
    std::string error;
    EXPECT_FALSE(LayoutFile::fromBytes("cut", bytes, &error)) << "cut at " << length;
    EXPECT_FALSE(error.empty());
  }
}

// A flipped byte may land in a value that the verifier can't tell from a
// real one (a colour, a position): then the tree loads with that value. The
// rule is that no single damaged byte can crash the loader or the timeline.
TEST_F(DamagedLayoutTest, NoSingleDamagedByteCrashes) {
  LogCapture quiet;
  Ref<Scene> scene = enterScene();
  int refused = 0, loaded = 0;
  for (std::size_t at = 0; at < original_.size(); ++at) {
    for (const char mask : {'\x01', '\x80', '\xff'}) {
      std::string bytes = original_;
      bytes[at] = static_cast<char>(bytes[at] ^ mask);
      const auto file = LayoutFile::fromBytes(directory_ + "/flip.csb", bytes, nullptr);
      if (!file) {
        ++refused;
        continue;
      }
      ++loaded;
      // Through the loader's own entry point, by writing the file under a
      // fresh name each time.
      const std::string name = write("flip-" + std::to_string(at) + "-" + std::to_string(mask & 0xff) + ".csb", bytes);
      Ref<Node> node = LayoutLoader::createNode(name);
      ASSERT_TRUE(node) << "verified bytes build a tree";
      scene->addChild(node);
      if (Ref<TimelinePlayer> timeline = LayoutLoader::createTimeline(name)) {
        node->runAction(timeline);
        timeline->play(0, 3, true);
      }
      FrameLoop::shared().runFrame(true);
      node->removeFromParent();
      LayoutFileCache::shared().purge();
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(loaded, 0);
}

TEST_F(DamagedLayoutTest, ARepairedFileLoadsOnTheNextTry) {
  LogCapture quiet;
  const std::string name = write("repaired.csb", original_.substr(0, 20));
  EXPECT_FALSE(LayoutLoader::createNode(name));
  write(name, original_);
  EXPECT_TRUE(LayoutLoader::createNode(name));
}

}  // namespace
