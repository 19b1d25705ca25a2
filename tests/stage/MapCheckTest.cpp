// The designer's check: what `cleavix-map check` reports on stage maps.

#include <gtest/gtest.h>

#include <picojson.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/wait.h>

#include "MapCheck.h"
#include "app/DesignResolution.h"
#include "stage/Tiled2stage.h"
#include "StageFixtures.h"

namespace {

// Keeps the errors and drops the warnings, so the counts compared in the tests below are counts of
// errors. A test that cares about warnings has to call checkStageMap itself.
std::vector<std::string> findingLines(const engine::TileMap& map) {
  std::vector<std::string> lines;
  for (const MapFinding& finding : checkStageMap(map))
    if (finding.severity == MapFinding::Severity::Error) lines.push_back(describeFinding(finding));
  return lines;
}

// Matches by substring, so an expected text may leave out the severity in front and any detail
// that follows it.
bool anyContains(const std::vector<std::string>& lines, const std::string& fragment) {
  for (const std::string& line : lines)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

TEST(MapCheck, ReportsEachMistakeWithItsPlace) {
  // Object 1 earns three separate errors here. Its corner (900, 100) puts the centre at (900 + 60,
  // 100 - 20) = (960, 80), and 80 - 49.28 = 30.72 is below the banner's 150.
  const auto lines = findingLines(loadStageFixture("designer-mistakes"));
  const char* expected[] = {
      "layer \"block\", tile (1, 1), this block's outline is unfinished",
      "layer \"block\", tile (7, 3), this block has no kind",
      "layer \"block\", tile (0, 6), tile 24 has the unknown property \"colour\"",
      "layer \"block\", tile (4, 5), TOP_RIGHT_30 finds no matching end tile",
      "layer \"enemy\", object 1 at (900, 100), unknown property \"size\"",
      "layer \"enemy\", object 1 at (900, 100), enemy placed at (960, 80), outside the map",
      "layer \"machine\", object 2 at (40, 80), G_START without a G_RETURN",
      "layer \"enemy\", object 1 at (900, 100), this enemy, centred at (960, 80) with a radius of 49.28, reaches down "
      "to y 30.72, into the bottom banner's band (y 0 to 150, on every screen)",
  };
  for (const char* fragment : expected) EXPECT_TRUE(anyContains(lines, fragment)) << fragment;
  // The fragments prove that the expected errors are there; the equal count proves that no further
  // one is. A new mistake in the fixture needs its own line above.
  EXPECT_EQ(lines.size(), std::size(expected));
}

TEST(MapCheck, CleanStagesPass) {
  // This fixture must be free of warnings too, since the findings are taken unfiltered; the large
  // stage on the next line is held to errors only.
  EXPECT_TRUE(checkStageMap(loadStageFixture("clean-stage")).empty());
  EXPECT_TRUE(findingLines(loadStageFixture("stage-60x40")).empty()) << "100 blocks, 30 enemies, 5 gondolas";
}

TEST(MapCheck, TopRightCornerWithoutTopLeft) {
  const auto lines = findingLines(loadStageFixture("unfinished-outlines"));
  EXPECT_TRUE(anyContains(lines, "tile (1, 1), this block's outline is unfinished (2 corner(s))"));
  EXPECT_TRUE(anyContains(lines, "tile (5, 3), this block's outline is unfinished (1 corner(s))"));
  EXPECT_TRUE(anyContains(lines, "layer \"complexBlock\", tile (1, 5), this block's outline is unfinished"));
}

// A stage of one-tile-high rectangles (2 tiles wide each) and enemies.
std::string crowdedStage(int blocks, int enemies, int gondolas) {
  // Ten blocks fit in a row and each row of blocks is followed by an empty one. Rounding up gives
  // 100 blocks 2 x 10 + 2 = 22 rows and 101 blocks 24. The extra two rows keep the map from having
  // no height when there are no blocks.
  const int width = 20, height = 2 * ((blocks + 9) / 10) + 2;
  std::string data;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Both tiles of a pair share one index: columns 2 and 3 of row 2 give 1 x 10 + 1 = 11.
      const int index = (y / 2) * 10 + x / 2;
      // Odd rows stay empty, so blocks in neighbouring rows never touch and each remains a
      // rectangle one tile high.
      const bool used = y % 2 == 0 && index < blocks;
      // An even column opens the rectangle with tile 1 and the odd column after it closes it with
      // tile 4.
      data += used ? (x % 2 == 0 ? "1" : "4") : "0";
      data += ',';
    }
  // Drops the comma after the last tile. There are at least two rows of 20 tiles, so the string is
  // never empty here.
  data.pop_back();
  std::string objects;
  // All enemies share one spot, which the check accepts. On the 22-row map, 880 high, their corner
  // is at 880 - 40 - 40 = 800 and their centre at y 780, well clear of the banner and the display,
  // so only their number can raise an error.
  for (int i = 0; i < enemies; ++i)
    objects += "<object id=\"" + std::to_string(i + 1) + "\" name=\"enemy\" x=\"40\" y=\"40\" width=\"40\" height=\"40\"/>";
  // Every start gets its own G_RETURN, otherwise each unpaired one would add an error of its own.
  // The ids begin at 1000 and 2000 to stay apart from the enemies' ids, which count up from 1.
  std::string machines;
  for (int i = 0; i < gondolas; ++i)
    machines += "<object id=\"" + std::to_string(1000 + i) + "\" name=\"G_START\" x=\"40\" y=\"40\" width=\"40\" height=\"40\"/>"
                "<object id=\"" + std::to_string(2000 + i) + "\" name=\"G_RETURN\" x=\"80\" y=\"40\" width=\"40\" height=\"40\"/>";
  return "<map width=\"20\" height=\"" + std::to_string(height) +
         "\" tilewidth=\"40\" tileheight=\"40\"><tileset firstgid=\"1\" source=\"stage-tiles.tsx\"/>"
         "<layer name=\"block\" width=\"20\" height=\"" + std::to_string(height) + "\"><data encoding=\"csv\">" + data +
         "</data></layer><objectgroup name=\"enemy\">" + objects + "</objectgroup><objectgroup name=\"machine\">" +
         machines + "</objectgroup></map>";
}

TEST(MapCheck, StageLimits) {
  // The map text names its tileset by a relative path, so the loader needs the folder that holds
  // stage-tiles.tsx.
  const std::string folder = std::string(CLEAVIX_SOURCE_DIR) + "/tests/stage/fixtures";
  // ASSERT_TRUE cannot be used in a lambda that returns a value. A map that fails to load gives a
  // placeholder line instead, so the test for an empty list fails as well and does not pass by
  // accident.
  const auto check = [&](int blocks, int enemies, int gondolas) {
    const engine::TileMapLoadResult loaded = engine::loadTileMapText(crowdedStage(blocks, enemies, gondolas), folder);
    EXPECT_TRUE(loaded) << loaded.error.message;
    return loaded ? findingLines(*loaded.map) : std::vector<std::string>{"not loaded"};
  };
  // The limits are inclusive: all three at once at their maximum give no error. Each line below
  // goes one over a single limit and leaves the other two at theirs.
  EXPECT_TRUE(check(100, 30, 10).empty());
  EXPECT_TRUE(anyContains(check(101, 30, 10), "101 sliceable blocks; a stage allows 100"));
  EXPECT_TRUE(anyContains(check(100, 31, 10), "31 enemies; a stage allows 30"));
  EXPECT_TRUE(anyContains(check(100, 30, 11), "11 gondolas; a stage allows 10"));
}

// One small map per mistake that the stage builds differently from what the
// editor shows, or not at all; each error names the place and the numbers.
struct Mistake {
  const char* fixture;
  // One fragment for each error the fixture gives, since the test also compares the counts.
  std::vector<std::string> errors;
  // GoogleTest finds this by argument-dependent lookup and prints the fixture's name for a failing
  // case instead of the raw bytes of the struct.
  friend void PrintTo(const Mistake& m, std::ostream* out) { *out << m.fixture; }
};

class MapCheckMistake : public ::testing::TestWithParam<Mistake> {};

TEST_P(MapCheckMistake, IsAnErrorWithItsPlaceAndTheNumbersCompared) {
  const auto lines = findingLines(loadStageFixture(GetParam().fixture));
  for (const std::string& fragment : GetParam().errors) EXPECT_TRUE(anyContains(lines, fragment)) << fragment;
  // Catches an error that no fragment describes, and prints all the lines to show which one it is.
  EXPECT_EQ(lines.size(), GetParam().errors.size()) << ::testing::PrintToString(lines);
}

// An enemy is judged against each checked screen separately. Centred at y 1200 it reaches 1249.28,
// past 1218 but short of 1708, so it gives one error; centred at y 1700 it reaches 1749.28, past
// both, so object 3 is listed twice.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, MapCheckMistake,
    ::testing::Values(
        // The second floor's top is exactly the banner's.
        Mistake{"floor-under-banner",
                {"layer \"floor\", object 1 at (0, 0), the floor's top at y 40 lies in the bottom banner's band "
                 "(y 0 to 150, on every screen)"}},
        Mistake{"enemy-under-banner",
                {"layer \"enemy\", object 2 at (100, 180), this enemy, centred at (160, 160) with a radius of 49.28, "
                 "reaches down to y 110.72, into the bottom banner's band (y 0 to 150, on every screen)"}},
        // Object 4 reaches up to 1217.28, just under the display's edge.
        Mistake{"enemy-under-display",
                {"object 2 at (40, 1220), this enemy, centred at (100, 1200) with a radius of 49.28, reaches up to "
                 "y 1249.28, under the stage display, which begins at y 1218 on a 640 × 960 screen (960 × 1440 "
                 "design units)",
                 "object 3 at (140, 1720), this enemy, centred at (200, 1700) with a radius of 49.28, reaches up to "
                 "y 1749.28, under the stage display, which begins at y 1218 on a 640 × 960 screen",
                 "object 3 at (140, 1720), this enemy, centred at (200, 1700) with a radius of 49.28, reaches up to "
                 "y 1749.28, under the stage display, which begins at y 1708 on a 720 × 1560 screen (960 × 2080 "
                 "design units)"}},
        Mistake{"wall-zero-area",
                {"layer \"wall\", object 1 at (100, 120), its outline's area is 0 (width 0 × height 100); a body needs "
                 "more than 0.01: none is built"}},
        Mistake{"wall-not-finite",
                {"layer \"wall\", object 1 at (1e+39, 120), its outline has the corner (infinity, 220), not a finite "
                 "number (width 20 × height 100): no body is built"}},
        Mistake{"wall-rotated",
                {"layer \"wall\", object 1 at (100, 120), rotated by 30°: the stage builds it unrotated, 20 wide and "
                 "100 high"}},
        Mistake{"octagon-radius-0",
                {"layer \"complexBlock\", tile (5, 1), this octagon's radius is 0: its TOP_RIGHT_CORNER tile ends at "
                 "x 200, not right of x 200 where its TOP_LEFT_CORNER tile begins"}},
        Mistake{"infinite-outside",
                {"layer \"block\", tile (-3, 2), 2 tile(s) lie outside the map's 10 × 8 tiles (columns 0 to 9, rows 0 "
                 "to 7) of this infinite map: the stage drops them"}},
        // The flipped box tile of "textureBlock" has no shape to mirror.
        Mistake{"flipped-tile",
                {"layer \"block\", tile (2, 1), tile 4 is flipped horizontally (1 time(s) in this layer): it is drawn "
                 "mirrored, but its block is built unmirrored"}},
        Mistake{"offset-layer",
                {"layer \"block\", the layer is drawn offset by (20, -8) pixels, but its blocks are built where its "
                 "tiles lie on the map's grid"}}),
    [](const auto& info) {
      std::string name = info.param.fixture;
      // GoogleTest does not accept hyphens in test names. Fixture names must still differ once
      // their hyphens are gone.
      std::erase(name, '-');
      return name;
    });

// The place in the message is the lower corner with y upwards: the map is 320 high, so an object
// at y 100 with height 100 is reported at 320 - 100 - 100 = 120.
TEST(MapCheck, NotARectangleInAWallLayerIsAWarning) {
  const std::string folder = std::string(CLEAVIX_SOURCE_DIR) + "/tests/stage/fixtures";
  const engine::TileMapLoadResult loaded = engine::loadTileMapText(
      "<map width=\"10\" height=\"8\" tilewidth=\"40\" tileheight=\"40\"><objectgroup name=\"wall\">"
      "<object id=\"1\" x=\"100\" y=\"100\" width=\"20\" height=\"100\"><ellipse/></object></objectgroup></map>",
      folder);
  ASSERT_TRUE(loaded) << loaded.error.message;
  // Called directly because findingLines would drop the warning that this test is about.
  const std::vector<MapFinding> findings = checkStageMap(*loaded.map);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].severity, MapFinding::Severity::Warning);
  EXPECT_EQ(describeFinding(findings[0]),
            "warning: layer \"wall\", object 1 at (100, 120), not a rectangle: the stage builds the rectangle of its "
            "x, y, width and height");
}

// The screens the check measures against are the game's own smallest and
// tallest design sizes.
TEST(MapCheck, ChecksTheSmallestAndTheTallestScreen) {
  // Guards the heights written into kCheckedScreens against a change of the game's own formula.
  // For example 640 × 960 scales by 1.5 to 960 × 1440, and 720 × 1560 by 4/3 to 960 × 2080.
  for (const CheckedScreen& screen : kCheckedScreens)
    EXPECT_EQ(designSizeForScreen(screen.widthPixels, screen.heightPixels).height, screen.designHeight)
        << screen.widthPixels << " × " << screen.heightPixels;
  // Relies on the table's order: the smallest screen first, the tallest second.
  const float smallest = kCheckedScreens[0].designHeight;
  // Scaling to a width of 960 alone would give 768 × 1024 a height of only 1280, below the
  // smallest one checked, so squarer and landscape screens are tried too. The first pair is
  // spelled out because the list takes its element type from it.
  for (const auto& [width, height] : {std::pair{768, 1024}, {640, 960}, {1024, 768}, {640, 1136}, {720, 1560}})
    EXPECT_GE(designSizeForScreen(width, height).height, smallest) << width << " × " << height;
  EXPECT_EQ(designSizeForScreen(720, 1560).height, kCheckedScreens[1].designHeight) << "9:19.5";
}

// The editor's project: a designer picks from the lists that the stage and
// this check read, and its commands check and play the open map.
TEST(MapCheck, TheEditorProjectOffersWhatTheStageReads) {
  // A project file that cannot be opened leaves the text empty, which the parser reports as an
  // error, so the assertion below covers that case too.
  std::ifstream in(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/cleavix.tiled-project");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  picojson::value project;
  const std::string error = picojson::parse(project, text);
  ASSERT_TRUE(error.empty()) << error;
  // Holds pointers into the parsed project, which must stay alive and unchanged while they are
  // used.
  std::map<std::string, const picojson::object*> types;
  for (const picojson::value& type : project.get("propertyTypes").get<picojson::array>())
    types[type.get("name").get<std::string>()] = &type.get<picojson::object>();
  const auto texts = [](const picojson::value& list) {
    std::vector<std::string> values;
    for (const picojson::value& value : list.get<picojson::array>()) values.push_back(value.to_str());
    return values;
  };
  const auto values = [&](const std::string& name) {
    // The count is checked first because the map's operator[] would insert a null pointer for an
    // unknown name. A missing type gives an empty list, which then fails the comparison with the
    // expected names.
    return types.count(name) ? texts(types[name]->at("values")) : std::vector<std::string>{};
  };
  const auto members = [&](const std::string& name) {
    std::vector<std::string> names;
    if (types.count(name))
      for (const picojson::value& member : types[name]->at("members").get<picojson::array>())
        names.push_back(member.get("name").to_str());
    return names;
  };
  const auto asList = [](const auto& names) { return std::vector<std::string>(names.begin(), names.end()); };

  // Compared in order, so the project's list must follow the order of the names in the code as
  // well as their spelling.
  EXPECT_EQ(values("BlockEdge"), asList(kEdgeNames));
  EXPECT_EQ(values("SlopeSide"), asList(kSlopeSides));
  // Stored as the index, which is the "object" value: the kinds sit at 1, 2, 3, 4 and 6.
  const std::vector<std::string> kinds = values("BlockKind");
  // The loop below indexes 0 to 6 and the next line dereferences the type, so a missing or shorter
  // list must stop the test here.
  ASSERT_EQ(kinds.size(), 7u);
  EXPECT_EQ(types["BlockKind"]->at("storageType").to_str(), "int");
  // Both sides must agree for each value: a label contains " none" exactly when setBlockType gives
  // no kind. Values 0 and 5 give none, so their labels must say so.
  for (int value = 0; value < 7; ++value)
    EXPECT_EQ(kinds[value].find(" none") == std::string::npos, setBlockType(value) != DataManager::Object{}) << kinds[value];
  const std::vector<std::string> movements = values("EnemyMovement");
  EXPECT_NE(std::find(movements.begin(), movements.end(), "onlyJump"), movements.end());
  std::vector<std::string> enemy = members("enemy"), start = members("G_START");
  // The order of an enemy's properties does not matter, so both lists are sorted. Those of G_START
  // are compared as they stand and must keep the order of the code's list.
  std::sort(enemy.begin(), enemy.end());
  std::vector<std::string> expectedEnemy = asList(kEnemyProperties);
  std::sort(expectedEnemy.begin(), expectedEnemy.end());
  EXPECT_EQ(enemy, expectedEnemy);
  EXPECT_EQ(start, asList(kGondolaStartProperties));
  EXPECT_TRUE(members("G_RETURN").empty());

  std::vector<std::string> commands;
  for (const picojson::value& command : project.get("commands").get<picojson::array>())
    commands.push_back(command.get("command").to_str() + " " + command.get("arguments").to_str());
  // Tiled replaces %projectpath with the project's folder, here masterdata, so "/../build" leads
  // to the build folder beside it. A tool that moves within the build tree needs its command
  // changed in the project and here.
  const std::vector<std::string> expected = {
      "%projectpath/../build/default/tools/map/cleavix-map check %mapfile",
      "%projectpath/../build/default/desktop/cleavix --stage-file %mapfile --watch",
      "%projectpath/../build/default/tools/solve/cleavix-solve %mapfile --quick"};
  EXPECT_EQ(commands, expected);
}

// Returns the tool's exit status, or -1 when the pipe cannot be opened or the tool does not exit
// normally. Output is appended, so callers clear the string between runs. The arguments pass
// through the shell, which splits them at spaces.
int runTool(const std::string& arguments, std::string* output) {
  const std::string command = std::string(CLEAVIX_MAP_TOOL) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, read);
  // The loop above has read to the end of the output, so the tool is not cut off while still
  // writing. pclose returns a wait status, which must be decoded to get the exit code.
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MapCheckTool, ExitStatusFollowsTheErrors) {
  std::string output;
  // Status 1 stands for errors in the map as well as for a map that can't be read; the output
  // tells them apart. An unknown command gives 2.
  EXPECT_EQ(runTool("check " + stageFixturePath("designer-mistakes"), &output), 1);
  EXPECT_NE(output.find("8 error(s)"), std::string::npos) << output;
  output.clear();
  // Clean as drawn; in play its blocks fall at once (the played check's test is below).
  EXPECT_EQ(runTool("check " + stageFixturePath("clean-stage") + " --static", &output), 0) << output;
  output.clear();
  EXPECT_EQ(runTool("check " + stageFixturePath("no-such-stage"), &output), 1);
  EXPECT_NE(output.find("can't read"), std::string::npos) << output;
  output.clear();
  EXPECT_EQ(runTool("frobnicate x", &output), 2);
}

// The check plays the stage: a block that falls on an enemy before any
// touch is an error with the frame and the place; --static leaves it out.
TEST(MapCheckTool, WhatMovesBeforeTheFirstTouchIsAnError) {
  const std::string map = std::string(CLEAVIX_SOURCE_DIR) + "/tests/solve/fixtures/falls-before-touch.tmx";
  std::string output;
  EXPECT_EQ(runTool("check " + map, &output), 1);
  // The fragment stops before the frame number, so a small shift in the fall does not break the
  // test.
  EXPECT_NE(output.find("error: in play: enemy 0 defeated at stage frame"), std::string::npos) << output;
  output.clear();
  // Only the text matters here, so the exit status is left unchecked.
  runTool("check " + map + " --static", &output);
  EXPECT_EQ(output.find("in play"), std::string::npos) << output;
}

}  // namespace
