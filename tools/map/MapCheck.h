#pragma once
// A designer's check of a stage map: runs the stage reader over it and
// reports, with the place in the map, what would make a block, an enemy or
// a gondola go missing or misbehave in the game.

#include <string>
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
  int objectX = 0;  // objects: bottom-left corner in map points
  int objectY = 0;
};

// Stage design limits of the gameplay.
inline constexpr int kMaxSliceableBodies = 100;
inline constexpr int kMaxEnemies = 30;
inline constexpr int kMaxGondolas = 10;

std::vector<MapFinding> checkStageMap(const engine::TileMap& map);

// One line per finding: "error: layer "block", tile (3, 4): ...".
std::string describeFinding(const MapFinding& finding);
