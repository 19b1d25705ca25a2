#pragma once
// A stage's map document read into the records the stage builds its bodies
// from. Kept apart from the scene code: the map reader's layer record and
// the node tree's layer class share a name in the engine, so no file may see
// both.

#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"

struct StageMapTexturedTile {
  engine::Vec2 center;
  engine::Size size;
  engine::Size capsuleSize;
};

struct StageMapContents {
  std::vector<DataManager::block> blocks;
  std::vector<DataManager::enemy> enemies;
  std::vector<DataManager::machine> machines;
  std::vector<StageMapTexturedTile> texturedTiles;
};

// The map's records, or nothing (and the reason in `error`) when the text
// is not a readable map. External files it names must lie in `folder`.
std::optional<StageMapContents> readStageMap(const std::string& mapData, const std::string& folder, std::string* error);
