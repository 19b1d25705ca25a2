/*
 * Collects the findings of all passes and words their numbers for the designer. Each adding method
 * fills in the kind of place it knows, and at() picks between object and tile. The collector reads
 * the map only to find an object's corner.
 */
#include "MapCheckFindings.h"

#include <cmath>
#include <cstdio>

namespace map_check {

void Findings::aboutMap(Severity severity, std::string layer, std::string message) {
  findings_.push_back({severity, std::move(layer), -1, -1, -1, std::move(message)});
}

void Findings::atTile(Severity severity, std::string layer, int column, int row, std::string message) {
  MapFinding finding{severity, std::move(layer), column, row, -1, std::move(message)};
  // Set for negative places only; a tile past the right or bottom edge has a usable column and row
  // anyway.
  finding.outsideGrid = column < 0 || row < 0;
  findings_.push_back(std::move(finding));
}

void Findings::atObject(Severity severity, const engine::MapLayer& layer, const engine::MapObject& object,
                        std::string message) {
  const engine::TileMap::Corner corner = map_.objectCorner(layer, object);
  MapFinding finding{severity, layer.name, -1, -1, object.id, std::move(message)};
  finding.objectX = corner.x;
  finding.objectY = corner.y;
  findings_.push_back(std::move(finding));
}

void Findings::at(Severity severity, const Place& place, std::string message) {
  if (place.object && place.objectLayer) atObject(severity, *place.objectLayer, *place.object, std::move(message));
  else atTile(severity, place.layer, place.column, place.row, std::move(message));
}

std::string shown(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "infinity" : "-infinity");
  char text[64];
  std::snprintf(text, sizeof text, std::fabs(value) < 1e9 ? "%.2f" : "%.3g", value);
  std::string result = text;
  // Turns 2.50 into 2.5 and 5.00 into 5. Numbers with an exponent are left alone, as their last
  // zero counts.
  if (result.find('.') != std::string::npos && result.find('e') == std::string::npos) {
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
  }
  // A tiny negative such as -0.001 is printed as -0.00 and stripped to -0.
  return result == "-0" ? "0" : result;
}

std::string shownPoint(double x, double y) { return "(" + shown(x) + ", " + shown(y) + ")"; }

}  // namespace map_check
