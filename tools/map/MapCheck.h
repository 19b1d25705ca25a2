#pragma once
// A designer's check of a stage map: runs the stage reader over it and
// reports, with the place in the map and the numbers compared, what would
// make a block, an enemy or a gondola go missing or misbehave in the game,
// what the game builds differently from what the editor shows, and what
// the bottom banner or the stage display would cover.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tilemap/TileMap.h"

struct MapFinding {
  enum class Severity { Error, Warning };
  Severity severity = Severity::Error;
  std::string layer;
  // Tile (column, row from the top) or, for objects, the object's id and its
  // bottom-left corner in map points; -1 when the finding is about the map.
  int column = -1;
  int row = -1;
  int objectId = -1;
  std::string message;
  double objectX = 0;  // objects: bottom-left corner in map points
  double objectY = 0;
  bool outsideGrid = false;  // a tile beyond the map's columns and rows
};

// The values the stage reads; the editor's project offers the same lists.
inline constexpr std::array<std::string_view, 15> kEdgeNames = {
    "TOP_LEFT_CORNER", "TOP_RIGHT_CORNER", "BOTTOM_RIGHT_CORNER", "TOP_RIGHT_45", "BOTTOM_LEFT_45",
    "TOP_LEFT_45",     "BOTTOM_RIGHT_45",  "TOP_RIGHT_30",        "BOTTOM_LEFT_30", "TOP_LEFT_30",
    "BOTTOM_RIGHT_30", "TOP_RIGHT_60",     "BOTTOM_LEFT_60",      "TOP_LEFT_60",    "BOTTOM_RIGHT_60"};
inline constexpr std::array<std::string_view, 2> kSlopeSides = {"OVER", "UNDER"};
inline constexpr std::array<std::string_view, 2> kEnemyProperties = {"move", "color"};
inline constexpr std::array<std::string_view, 2> kGondolaStartProperties = {"speedX", "speedY"};

// Stage design limits of the gameplay.
inline constexpr int kMaxSliceableBodies = 100;
inline constexpr int kMaxEnemies = 30;
inline constexpr int kMaxGondolas = 10;

// The screens the play area is checked on, as the game sizes them: the
// smallest design height (every screen up to 2:3, such as 640 × 960 or
// 768 × 1024) and the tallest shape the game is made for (9:19.5).
struct CheckedScreen {
  int widthPixels;
  int heightPixels;
  float designHeight;
};
inline constexpr CheckedScreen kCheckedScreens[] = {{640, 960, 1440}, {720, 1560, 2080}};

std::vector<MapFinding> checkStageMap(const engine::TileMap& map);

// One line per finding: "error: layer "block", tile (3, 4): ...".
std::string describeFinding(const MapFinding& finding);
