#pragma once
// A stage's map document read into the records the stage builds its bodies
// from, and the node that draws what the reader leaves of the map (tiles
// that became bodies are taken out of it; decorations and textured tiles
// stay). The map's own types stay in the source file.

#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "engine/tilemap/TileMapNode.h"

struct StageMapTexturedTile {
  int column = 0;  // of the map's "textureBlock" layer
  int row = 0;
  engine::Vec2 center;
  engine::Size size;
  engine::Size capsuleSize;
};

struct StageMapContents {
  std::vector<DataManager::block> blocks;
  std::vector<DataManager::enemy> enemies;
  std::vector<DataManager::machine> machines;
  std::vector<StageMapTexturedTile> texturedTiles;
  // Draws the map; its origin is the map's bottom-left corner.
  engine::Ref<engine::TileMapNode> mapNode;
};

inline constexpr const char* kTexturedTileLayer = "textureBlock";

// The map's records, or nothing (and the reason in `error`) when the text
// is not a readable map. External files it names must lie in `folder`.
std::optional<StageMapContents> readStageMap(const std::string& mapData, const std::string& folder, std::string* error);
