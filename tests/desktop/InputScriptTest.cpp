#include <gtest/gtest.h>

#include <filesystem>

#include "HostOptions.h"
#include "InputScript.h"

namespace host {
namespace {

TEST(InputScriptTest, MalformedLinesAreReportedWithTheirNumberTable) {
  struct Case {
    std::string script;
    std::string error;
  };
  const Case cases[] = {
      {"x down 1 2", "line 1: expected a frame number, found \"x\""},
      {"# fine\n\n5 down 1", "line 3: down takes two coordinates: X Y"},
      {"5 down 1 2 3", "line 1: down takes two coordinates: X Y"},
      {"1 up 1 2\n2 jump 3 4", "line 2: unknown command \"jump\""},
      {"-4 down 1 2", "line 1: expected a frame number, found \"-4\""},
      {"3", "line 1: a command must follow the frame number"},
      {"1 swipe 0 0 10 10 0", "line 1: swipe needs a whole number of frames D ≥ 1"},
      {"1 swipe 0 0 10 10 2.5", "line 1: swipe needs a whole number of frames D ≥ 1"},
      {"1 swipe 0 0 10 10", "line 1: swipe takes X1 Y1 X2 Y2 D"},
      {"1 move a b", "line 1: move takes two coordinates: X Y"},
      {"1 move nan 2", "line 1: move takes two coordinates: X Y"},
      {"1 background now", "line 1: background takes no arguments"},
      {"1 screenshot", "line 1: screenshot takes one path (without spaces)"},
      // Numbers that would exhaust the memory, overflow or not fit.
      {"0 swipe 0 0 900 900 100000000", "line 1: swipe lasts at most 3600 frames"},
      {"0 swipe 0 0 900 900 1e25", "line 1: swipe lasts at most 3600 frames"},
      {"0 swipe 0 0 900 900 3601", "line 1: swipe lasts at most 3600 frames"},
      {"9223372036854775807 swipe 0 0 9 9 2", "line 1: frame numbers go up to 1000000000"},
      {"9223372036854775807 down 1 2", "line 1: frame numbers go up to 1000000000"},
      {"1000000001 up 1 2", "line 1: frame numbers go up to 1000000000"},
      {"99999999999999999999 down 1 2", "line 1: frame numbers go up to 1000000000"},
      {std::string(300, '\n') + "1 down 1e39 2", "line 301: down takes two coordinates: X Y"},
  };
  for (const Case& c : cases) {
    const ParsedScript parsed = parseInputScript(c.script);
    EXPECT_EQ(parsed.error, c.error) << c.script;
    EXPECT_TRUE(parsed.events.empty()) << c.script;
  }
}

TEST(InputScriptTest, TheLongestSwipesAtTheLastFrameAreFine) {
  const ParsedScript parsed = parseInputScript("1000000000 swipe 0 0 9 9 3600\n0 down 1 2");
  EXPECT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.events.size(), 3603u);
  EXPECT_EQ(parsed.events.back().frame, 1000003600);
}

TEST(InputScriptTest, AScriptOfTooManyEventsIsMalformed) {
  std::string script;
  for (int i = 0; i < 300; ++i) script += "0 swipe 0 0 9 9 3600\n";
  const ParsedScript parsed = parseInputScript(script);
  EXPECT_EQ(parsed.error, "line 278: the script has more than 1000000 events");
  EXPECT_TRUE(parsed.events.empty());
}

TEST(InputScriptTest, SwipeBecomesDownMovesAndUpSortedByFrame) {
  const ParsedScript parsed = parseInputScript(
      "20 screenshot /tmp/a.png   # after the stroke\n"
      "10 swipe 0 0 30 60 3\n"
      "13 foreground\n");
  ASSERT_EQ(parsed.error, "");
  using Kind = ScriptEvent::Kind;
  struct Expected {
    std::int64_t frame;
    Kind kind;
    engine::Vec2 at;
  };
  const Expected expected[] = {{10, Kind::Down, {0, 0}},   {11, Kind::Move, {10, 20}}, {12, Kind::Move, {20, 40}},
                               {13, Kind::Move, {30, 60}}, {13, Kind::Up, {30, 60}},   {13, Kind::Foreground, {}},
                               {20, Kind::Screenshot, {}}};
  ASSERT_EQ(parsed.events.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(parsed.events[i].frame, expected[i].frame) << i;
    EXPECT_EQ(parsed.events[i].kind, expected[i].kind) << i;
    EXPECT_NEAR(parsed.events[i].location.x, expected[i].at.x, 1e-4) << i;
    EXPECT_NEAR(parsed.events[i].location.y, expected[i].at.y, 1e-4) << i;
  }
  EXPECT_EQ(parsed.events.back().path, "/tmp/a.png");
}

TEST(HostOptionsTest, CommandLineTable) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--headless", "--frames", "120", "--window", "768x1024", "--seed", "7"}, ""},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "-1"}, "--frames needs a whole number ≥ 0"},
      {{"--window", "640"}, "--window needs WxH, such as 640x1136"},
      {{"--window", "0x100"}, "--window needs WxH, such as 640x1136"},
      {{"--network", "maybe"}, "--network takes on, off or auto"},
      {{"--fast"}, "unknown option --fast"},
      {{"--stage", "x"}, "--stage needs a whole number ≥ 0"},
      {{"--bonus"}, "--bonus goes with --stage N"},
      {{"--star-rates", "67"}, "--star-rates needs R2,R1 in percent, such as 67,34"},
      {{"--stage-file"}, "--stage-file needs a value"},
  };
  for (const Case& c : cases) EXPECT_EQ(parseHostOptions(c.arguments).error, c.error) << c.arguments[0];
  const HostOptions options = parseHostOptions(cases[0].arguments).options;
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.frames, 120);
  EXPECT_EQ(options.windowWidth, 768);
  EXPECT_EQ(options.windowHeight, 1024);
  EXPECT_EQ(options.seed, 7);
  EXPECT_FALSE(options.opensStage());
}

TEST(HostOptionsTest, AStageByNumberOrAMapWithItsRow) {
  const HostOptions bonus = parseHostOptions({"--stage", "2", "--bonus"}).options;
  EXPECT_TRUE(bonus.opensStage());
  EXPECT_EQ(bonus.stage, 2);
  EXPECT_TRUE(bonus.bonus);
  const HostOptions map = parseHostOptions({"--stage-file", "m.tmx", "--level", "hard", "--cut-limit", "5",
                                            "--star-rates", "80,40", "--watch"}).options;
  EXPECT_TRUE(map.opensStage());
  EXPECT_EQ(map.stageFile, "m.tmx");
  EXPECT_EQ(map.level, "hard");
  EXPECT_EQ(map.cutLimit, 5);
  EXPECT_EQ(map.crushRate2, 80);
  EXPECT_EQ(map.crushRate1, 40);
  EXPECT_TRUE(map.watch);
}

TEST(HostOptionsTest, TheHelpListsTheScriptCommands) {
  const std::string usage = hostUsage();
  for (const char* command : {"down X Y", "move X Y", "up X Y", "swipe X1 Y1 X2 Y2 D", "background", "foreground",
                              "screenshot PATH", "--stage N", "--stage-file MAP", "--watch"})
    EXPECT_NE(usage.find(command), std::string::npos) << command;
}

// The writable directory is read back as a file name by the game (the share
// snapshot), and a relative one would then be taken as a resource name.
TEST(HostOptionsTest, ARelativeDataDirectoryIsMadeAbsolute) {
  const HostOptions options = parseHostOptions({"--data-dir", "some/data"}).options;
  EXPECT_TRUE(std::filesystem::path(options.dataDirectory).is_absolute()) << options.dataDirectory;
  EXPECT_EQ(options.dataDirectory, (std::filesystem::current_path() / "some/data").string());
  EXPECT_EQ(parseHostOptions({"--data-dir", "/abs/data"}).options.dataDirectory, "/abs/data");
}

}  // namespace
}  // namespace host
