// The designer's check: what `cleavix-map check` reports on stage maps.

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "MapCheck.h"
#include "StageFixtures.h"

namespace {

std::vector<std::string> findingLines(const engine::TileMap& map) {
  std::vector<std::string> lines;
  for (const MapFinding& finding : checkStageMap(map))
    if (finding.severity == MapFinding::Severity::Error) lines.push_back(describeFinding(finding));
  return lines;
}

bool anyContains(const std::vector<std::string>& lines, const std::string& fragment) {
  for (const std::string& line : lines)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

TEST(MapCheck, ReportsEachMistakeWithItsPlace) {
  const auto lines = findingLines(loadStageFixture("designer-mistakes"));
  const char* expected[] = {
      "layer \"block\", tile (1, 1), this block's outline is unfinished",
      "layer \"block\", tile (7, 3), this block has no kind",
      "layer \"block\", tile (0, 6), tile 24 has the unknown property \"colour\"",
      "layer \"block\", tile (4, 5), TOP_RIGHT_30 finds no matching end tile",
      "layer \"enemy\", object 1 at (900, 100), unknown property \"size\"",
      "layer \"enemy\", object 1 at (900, 100), enemy placed at (960, 80), outside the map",
      "layer \"machine\", object 2 at (40, 80), G_START without a G_RETURN",
  };
  for (const char* fragment : expected) EXPECT_TRUE(anyContains(lines, fragment)) << fragment;
  EXPECT_EQ(lines.size(), std::size(expected));
}

TEST(MapCheck, CleanStagesPass) {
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
  const int width = 20, height = 2 * ((blocks + 9) / 10) + 2;
  std::string data;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int index = (y / 2) * 10 + x / 2;
      const bool used = y % 2 == 0 && index < blocks;
      data += used ? (x % 2 == 0 ? "1" : "4") : "0";
      data += ',';
    }
  data.pop_back();
  std::string objects;
  for (int i = 0; i < enemies; ++i)
    objects += "<object id=\"" + std::to_string(i + 1) + "\" name=\"enemy\" x=\"40\" y=\"40\" width=\"40\" height=\"40\"/>";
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
  const std::string folder = std::string(CLEAVIX_SOURCE_DIR) + "/tests/stage/fixtures";
  const auto check = [&](int blocks, int enemies, int gondolas) {
    const engine::TileMapLoadResult loaded = engine::loadTileMapText(crowdedStage(blocks, enemies, gondolas), folder);
    EXPECT_TRUE(loaded) << loaded.error.message;
    return loaded ? findingLines(*loaded.map) : std::vector<std::string>{"not loaded"};
  };
  EXPECT_TRUE(check(100, 30, 10).empty());
  EXPECT_TRUE(anyContains(check(101, 30, 10), "101 sliceable blocks; a stage allows 100"));
  EXPECT_TRUE(anyContains(check(100, 31, 10), "31 enemies; a stage allows 30"));
  EXPECT_TRUE(anyContains(check(100, 30, 11), "11 gondolas; a stage allows 10"));
}

int runTool(const std::string& arguments, std::string* output) {
  const std::string command = std::string(CLEAVIX_MAP_TOOL) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, read);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MapCheckTool, ExitStatusFollowsTheErrors) {
  std::string output;
  EXPECT_EQ(runTool("check " + stageFixturePath("designer-mistakes"), &output), 1);
  EXPECT_NE(output.find("7 error(s)"), std::string::npos) << output;
  output.clear();
  EXPECT_EQ(runTool("check " + stageFixturePath("clean-stage"), &output), 0) << output;
  output.clear();
  EXPECT_EQ(runTool("check " + stageFixturePath("no-such-stage"), &output), 1);
  EXPECT_NE(output.find("can't read"), std::string::npos) << output;
  output.clear();
  EXPECT_EQ(runTool("frobnicate x", &output), 2);
}

}  // namespace
