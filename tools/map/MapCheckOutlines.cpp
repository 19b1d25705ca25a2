/*
 * Finds blocks and objects that would get no body, or a different one from what was drawn. Each
 * placed block passes through tests from the most specific to the most general: octagon radius,
 * finite coordinates, then the physics engine's own polygon check. The first that fails writes the
 * block's only finding. Wall and floor objects are also checked directly in their layers for
 * rotation and shape.
 */
#include <algorithm>
#include <cmath>

#include "MapCheckFindings.h"
#include "engine/physics/PolygonCheck.h"

namespace map_check {
namespace {

using Points = std::vector<DataManager::Point>;

bool isFinite(DataManager::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Sums the cross products of neighbouring corners, with the last joined to the first, and halves
// the result. A 2 × 3 rectangle from the origin gives 0 + 6 + 6 + 0 = 12, so 6. The absolute value
// makes the direction of the corners irrelevant.
double area(const Points& outline) {
  double twice = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const DataManager::Point a = outline[i], b = outline[(i + 1) % outline.size()];
    twice += double(a.x) * b.y - double(b.x) * a.y;
  }
  return std::fabs(twice / 2);
}

// Empty for blocks drawn with tiles, so the messages can append it without asking.
std::string objectSize(const Place& place) {
  if (!place.object) return "";
  return " (width " + shown(place.object->width) + " × height " + shown(place.object->height) + ")";
}

// An octagon's radius runs from its first corner (the left middle of its
// TOP_LEFT_CORNER tile) to its centre.
bool checkOctagon(const PlacedBlock& placed, Findings& findings) {
  const DataManager::block& block = placed.block;
  if (placed.place.layer != "complexBlock" || block.vertices.size() != 8) return false;
  const double radius = double(block.center.x) - block.vertices[0].x;
  // A radius that is not a number fails this test too and is reported here. With the first corner
  // at x 100 and the centre at 80, the radius is -20 and the message gives the far end as 2 × 80 -
  // 100 = 60.
  if (radius > 0) return false;
  findings.at(Severity::Error, placed.place,
              "this octagon's radius is " + shown(radius) + ": its TOP_RIGHT_CORNER tile ends at x " +
                  shown(2 * double(block.center.x) - block.vertices[0].x) + ", not right of x " +
                  shown(block.vertices[0].x) + " where its TOP_LEFT_CORNER tile begins");
  return true;
}

}  // namespace

void checkOutlines(const std::vector<PlacedBlock>& blocks, Findings& findings) {
  for (const PlacedBlock& placed : blocks) {
    if (checkOctagon(placed, findings)) continue;
    const DataManager::block& block = placed.block;
    const auto wrong = std::find_if_not(block.vertices.begin(), block.vertices.end(), isFinite);
    if (wrong != block.vertices.end() || !isFinite(block.center)) {
      // A bad corner is shown before a bad centre; the centre is named only when all corners are
      // finite.
      const DataManager::Point corner = wrong != block.vertices.end() ? *wrong : block.center;
      findings.at(Severity::Error, placed.place,
                  std::string(wrong != block.vertices.end() ? "its outline has the corner " : "its centre is ") +
                      shownPoint(corner.x, corner.y) + ", not a finite number" + objectSize(placed.place) +
                      ": no body is built");
      continue;
    }
    // The body is made from the corners around the centre.
    const engine::PolygonCheck check = engine::checkPolygon(block.localVertices);
    if (check.ok()) continue;
    // Both errors are told as an area, a number the designer can compare with the minimum. Other
    // refusals use the physics engine's own words.
    if (check.error == engine::PhysicsError::TooFewVertices || check.error == engine::PhysicsError::TooSmall)
      findings.at(Severity::Error, placed.place,
                  "its outline's area is " + shown(area(block.vertices)) + objectSize(placed.place) +
                      "; a body needs more than " + shown(engine::kMinimumPolygonArea) + ": none is built");
    else
      findings.at(Severity::Error, placed.place,
                  std::string("its outline is refused by the physics (") + engine::describe(check.error) +
                      "): no body is built");
  }
}

void checkBlockObjects(const engine::TileMap& map, Findings& findings) {
  for (const char* name : {"wall", "floor"}) {
    const engine::MapLayer* layer = map.findLayer(name, engine::LayerKind::Objects);
    if (!layer) continue;
    for (const engine::MapObject& object : layer->objects) {
      // Rotation and shape are tested separately, so a rotated ellipse gets an error and a
      // warning.
      if (object.rotation != 0)
        findings.atObject(Severity::Error, *layer, object,
                          "rotated by " + shown(object.rotation) + "°: the stage builds it unrotated, " +
                              shown(object.width) + " wide and " + shown(object.height) + " high");
      const bool rectangular =
          object.shape == engine::MapObjectShape::Rectangle || object.shape == engine::MapObjectShape::Tile;
      if (!rectangular)
        findings.atObject(Severity::Warning, *layer, object,
                          "not a rectangle: the stage builds the rectangle of its x, y, width and height");
    }
  }
}

}  // namespace map_check
