#pragma once
// What the passes of the map check share: the findings being collected,
// and the blocks the reader made, each with the place the designer drew it.

#include <string>
#include <vector>

#include "MapCheck.h"
#include "stage/Tiled2stage.h"

namespace map_check {

using Severity = MapFinding::Severity;

// A tile (layer, column, row) or an object of an object layer.
struct Place {
  std::string layer;
  int column = -1;
  int row = -1;
  const engine::MapLayer* objectLayer = nullptr;
  const engine::MapObject* object = nullptr;
};

struct PlacedBlock {
  DataManager::block block;
  Place place;
};

class Findings {
 public:
  explicit Findings(const engine::TileMap& map) : map_(map) {}

  void aboutMap(Severity severity, std::string layer, std::string message);
  void atTile(Severity severity, std::string layer, int column, int row, std::string message);
  void atObject(Severity severity, const engine::MapLayer& layer, const engine::MapObject& object,
                std::string message);
  void at(Severity severity, const Place& place, std::string message);

  std::vector<MapFinding> take() { return std::move(findings_); }

 private:
  const engine::TileMap& map_;
  std::vector<MapFinding> findings_;
};

// A number as a designer reads it: at most two decimals, no trailing zeros.
std::string shown(double value);
std::string shownPoint(double x, double y);

// Outlines the physics refuses (zero area, a coordinate that is not a
// finite number, an octagon of radius 0) and wall or floor objects whose
// shape or rotation the stage does not follow.
void checkOutlines(const std::vector<PlacedBlock>& blocks, Findings& findings);
void checkBlockObjects(const engine::TileMap& map, Findings& findings);
// What the tile layers the stage reads show differently from what it
// builds: tiles outside an infinite map's bounds, flipped tiles, offsets.
void checkTileLayers(const engine::TileMap& map, Findings& findings);
// The floor and the enemies against the banner and the stage display.
void checkPlayArea(const engine::TileMap& map, const std::vector<PlacedBlock>& blocks, Findings& findings);

}  // namespace map_check
