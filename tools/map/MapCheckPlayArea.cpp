/*
 * Finds floors and enemies of a stage map that run into the banner's band at the bottom or under
 * the stage display at the top. checkPlayArea runs both checks, which only add to the shared
 * findings. The band is the same on every screen, so it is tested once, while the display's lower
 * edge depends on the screen's design height and is tested per checked screen.
 */
#include <algorithm>
#include <cmath>

#include "MapCheckFindings.h"
#include "game/PlayArea.h"

namespace map_check {
namespace {

// The map's bottom-left corner lies at the screen's, so map points are
// design units on every screen.
const std::string kBannerBand = "the bottom banner's band (y 0 to " + shown(play_area::kBannerTop) + ", on every screen)";

std::string screenName(const CheckedScreen& screen) {
  return std::to_string(screen.widthPixels) + " × " + std::to_string(screen.heightPixels) + " screen (960 × " +
         shown(screen.designHeight) + " design units)";
}

void checkFloors(const std::vector<PlacedBlock>& blocks, Findings& findings) {
  for (const PlacedBlock& placed : blocks) {
    if (placed.block.type != DataManager::kObjectFloor || placed.block.vertices.empty()) continue;
    float top = placed.block.vertices.front().y;
    for (const DataManager::Point& corner : placed.block.vertices) top = std::max(top, corner.y);
    // The highest corner decides, so a floor that starts in the band but rises to its edge or
    // above passes.
    if (!std::isfinite(top) || top >= play_area::kBannerTop) continue;
    findings.at(Severity::Error, placed.place, "the floor's top at y " + shown(top) + " lies in " + kBannerBand);
  }
}

void checkEnemies(const engine::TileMap& map, Findings& findings) {
  const engine::MapLayer* layer = map.findLayer("enemy", engine::LayerKind::Objects);
  if (!layer) return;
  const std::vector<DataManager::enemy> enemies = Tiled2stage::makeEnemyData(map);
  std::size_t next = 0;
  for (const engine::MapObject& object : layer->objects) {
    // The nth object named "enemy" is paired with the nth entry of makeEnemyData, so both must
    // keep the layer's order and count the same objects.
    if (object.name != "enemy" || next >= enemies.size()) continue;
    const DataManager::Point centre = enemies[next++].position;
    const std::string enemy = "this enemy, centred at " + shownPoint(centre.x, centre.y) + " with a radius of " +
                              shown(play_area::kEnemyRadius) + ", reaches ";
    const float bottom = centre.y - play_area::kEnemyRadius, top = centre.y + play_area::kEnemyRadius;
    if (bottom < play_area::kBannerTop)
      findings.atObject(Severity::Error, *layer, object, enemy + "down to y " + shown(bottom) + ", into " + kBannerBand);
    for (const CheckedScreen& screen : kCheckedScreens) {
      const float displayBottom = play_area::displayBottom(screen.designHeight);
      // Touching the edge passes. An enemy too high for several screens gets a finding for each of
      // them.
      if (top > displayBottom)
        findings.atObject(Severity::Error, *layer, object,
                          enemy + "up to y " + shown(top) + ", under the stage display, which begins at y " +
                              shown(displayBottom) + " on a " + screenName(screen));
    }
  }
}

}  // namespace

void checkPlayArea(const engine::TileMap& map, const std::vector<PlacedBlock>& blocks, Findings& findings) {
  checkFloors(blocks, findings);
  checkEnemies(map, findings);
}

}  // namespace map_check
