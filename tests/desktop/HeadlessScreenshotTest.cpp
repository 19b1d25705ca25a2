// Runs the real host headless on the demonstration scene and reads the
// pixels of the PNG files it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "SavedPicture.h"
#include "DemoScene.h"
#include "app/DesignResolution.h"

namespace {

using test_support::runProcess;
using test_support::TemporaryDirectory;

using test_support::describe;
using test_support::near;
using test_support::Pixel;
using Picture = test_support::SavedPicture;

// Where a design point lands in a window of this size (show-all, y down).
struct Mapping {
  int width, height;
  float scale, offsetX, offsetY;
  Mapping(int w, int h) : width(w), height(h) {
    const engine::Size design = designSizeForScreen(w, h);
    scale = std::min(w / design.width, h / design.height);
    offsetX = (w - design.width * scale) / 2;
    offsetY = (h - design.height * scale) / 2;
  }
  Pixel sample(const Picture& picture, engine::Vec2 design) const {
    const int x = static_cast<int>(offsetX + design.x * scale);
    const int y = static_cast<int>(height - (offsetY + design.y * scale));
    return picture.at(x, y);
  }
};

test_support::ProcessResult runDemo(const TemporaryDirectory& directory, const std::string& window,
                                    const std::string& script, int frames, bool drawEveryFrame = false) {
  test_support::writeFile(directory.file("input.txt"), script);
  std::vector<std::string> command = {CLEAVIX_EXECUTABLE, "--demo", "--headless", "--frames", std::to_string(frames),
                                      "--window", window, "--script", directory.file("input.txt"), "--trace",
                                      directory.file("trace.jsonl"), "--data-dir", directory.file("data")};
  if (drawEveryFrame) command.push_back("--draw-every-frame");
  return runProcess(command);
}

class HeadlessScreenshotTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(HeadlessScreenshotTest, PixelsShowTheScene) {
  const auto [width, height] = GetParam();
  TemporaryDirectory directory;
  const std::string shot = directory.file("frame.png");
  const auto result = runDemo(directory, std::to_string(width) + "x" + std::to_string(height),
                              "119 screenshot " + shot + "\n", 120);
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  Picture picture(shot);
  ASSERT_TRUE(picture.valid());
  EXPECT_EQ(picture.width(), width);
  EXPECT_EQ(picture.height(), height);
  const Mapping map(width, height);
  using namespace host::demo;
  const Pixel background{kBackground.r, kBackground.g, kBackground.b};
  struct Probe {
    const char* what;
    engine::Vec2 at;
    Pixel expected;
  };
  const Probe probes[] = {
      {"background", {40, 40}, background},
      // 64 px image at scale 2: quadrants 64 units across around the centre.
      {"image top-left red", kQuadrantSprite + engine::Vec2(-32, 32), {255, 0, 0}},
      {"image top-right green", kQuadrantSprite + engine::Vec2(32, 32), {0, 255, 0}},
      {"image bottom-left blue", kQuadrantSprite + engine::Vec2(-32, -32), {0, 0, 255}},
      {"image bottom-right yellow", kQuadrantSprite + engine::Vec2(32, -32), {255, 255, 0}},
      {"turned image top-left blue", kTurnedSprite + engine::Vec2(-32, 32), {0, 0, 255}},
      {"turned image top-right red", kTurnedSprite + engine::Vec2(32, 32), {255, 0, 0}},
      {"turned image bottom-left yellow", kTurnedSprite + engine::Vec2(-32, -32), {255, 255, 0}},
      {"turned image bottom-right green", kTurnedSprite + engine::Vec2(32, -32), {0, 255, 0}},
      {"texture rectangle: red only", kRedRectSprite + engine::Vec2(40, -40), {255, 0, 0}},
      {"beside the texture rectangle", kRedRectSprite + engine::Vec2(60, 0), background},
      {"polygon fill", kPolygon, {40, 200, 90}},
      {"polygon outline", kPolygon + engine::Vec2(80, 0), {255, 255, 255}},
      {"clipped: inside the diamond", kClipped, {255, 255, 255}},
      {"clipped: sprite corner cut away", kClipped + engine::Vec2(75, 75), background},
      {"clipped: sprite edge outside the diamond", kClipped + engine::Vec2(0, -90), background},
      {"inverted: hole in the middle", kInverted, background},
      {"inverted: ring kept", kInverted + engine::Vec2(75, 75), {255, 140, 0}},
      {"inverted: ring kept below", kInverted + engine::Vec2(-75, -75), {255, 140, 0}},
      {"canvas: left half magenta", kCanvas + engine::Vec2(-50, 0), {255, 0, 255}},
      {"canvas: right half cyan", kCanvas + engine::Vec2(50, 0), {0, 255, 255}},
  };
  for (const Probe& probe : probes) {
    const Pixel seen = map.sample(picture, probe.at);
    EXPECT_TRUE(near(seen, probe.expected)) << probe.what << ": saw " << describe(seen) << ", expected "
                                            << describe(probe.expected);
  }
  // The Japanese label: white glyph pixels in the band of its two lines.
  int white = 0;
  for (float x = kLabel.x - 300; x <= kLabel.x + 300; x += 2)
    for (float y = kLabel.y - 60; y <= kLabel.y + 60; y += 2)
      if (near(map.sample(picture, {x, y}), {255, 255, 255}, 30)) ++white;
  EXPECT_GT(white, 500) << "the label's glyphs are drawn";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, HeadlessScreenshotTest,
                         ::testing::Values(std::make_pair(640, 1136), std::make_pair(768, 1024)));

// Three runs: two alike, and one that draws every frame instead of only the
// saved one, which must not change what the frame shows.
TEST(HeadlessRunTest, RunsOfTheSameScriptGiveIdenticalScreenshots) {
  const std::string script = "0 down 100 100\n5 swipe 100 100 800 900 20\n24 screenshot ";
  std::string pictures[3];
  for (int run = 0; run < 3; ++run) {
    TemporaryDirectory directory;
    const auto result = runDemo(directory, "640x1136", script + directory.file("a.png") + "\n", 30, run == 2);
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    pictures[run] = test_support::readFile(directory.file("a.png"));
  }
  ASSERT_GT(pictures[0].size(), 1000u);
  EXPECT_TRUE(pictures[0] == pictures[1]);
  EXPECT_TRUE(pictures[0] == pictures[2]) << "drawing every frame changed the picture";
}

TEST(HeadlessRunTest, AMalformedScriptStopsBeforeTheFirstFrame) {
  TemporaryDirectory directory;
  const auto result = runDemo(directory, "640x1136", "0 down 1 1\n1 wiggle\n", 10);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_NE(result.errors.find("line 2: unknown command \"wiggle\""), std::string::npos) << result.errors;
  EXPECT_EQ(test_support::readFile(directory.file("trace.jsonl")), "") << "no frame ran";
}

TEST(HeadlessRunTest, TraceRecordsTheSceneAndFramesEndTheRun) {
  TemporaryDirectory directory;
  const auto result = runDemo(directory, "640x960", "", 3);
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(test_support::readFile(directory.file("trace.jsonl")),
            "{\"frame\":0,\"event\":\"scene\",\"name\":\"DemoScene\"}\n");
}

// Existing installs keep their data where the game has always put it: the
// host names that folder for the engine.
TEST(HeadlessRunTest, WithoutADataDirectoryTheDataGoesToTheGamesFolderInTheDataHome) {
  TemporaryDirectory home;
  const auto result = runProcess({CLEAVIX_EXECUTABLE, "--demo", "--headless", "--frames", "3"}, 60,
                                 {"XDG_DATA_HOME=" + home.path()});
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_TRUE(std::filesystem::is_directory(home.file("brenvik/cleavix"))) << result.errors;
}

TEST(HeadlessRunTest, HelpListsTheFlags) {
  const auto result = runProcess({CLEAVIX_EXECUTABLE, "--help"});
  EXPECT_EQ(result.exitStatus, 0);
  for (const char* flag : {"--headless", "--frames", "--window", "--script", "--trace", "--data-dir", "--seed"})
    EXPECT_NE(result.output.find(flag), std::string::npos) << flag;
}

}  // namespace
