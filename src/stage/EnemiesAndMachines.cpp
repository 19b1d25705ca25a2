// Enemies and gondolas placed as objects. The offsets from the objects'
// corners (1.5 tiles for an enemy, 2.5 for a gondola's start) are where
// the designers' maps put them on screen.

#include <string_view>

#include "stage/Tiled2stage.h"

namespace {

// The object's own custom property; when a name is written twice the last
// one holds, as in its property map.
const engine::PropertyValue* custom(const engine::MapObject& object, std::string_view name) {
  for (auto property = object.properties.rbegin(); property != object.properties.rend(); ++property)
    if (property->name == name) return &property->value;
  return nullptr;
}

// A missing property reads as an empty text, so it simply fails a comparison such as the one with
// "onlyJump".
std::string_view text(const engine::MapObject& object, std::string_view name) {
  const engine::PropertyValue* value = custom(object, name);
  return value ? std::string_view(value->asString()) : std::string_view();
}

// Positions are worked out in double and narrowed once, at the end.
DataManager::Point narrowed(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

}  // namespace

std::vector<DataManager::enemy> Tiled2stage::makeEnemyData(const Map& map) {
  std::vector<DataManager::enemy> enemies;
  const MapLayer* layer = map.findLayer("enemy", engine::LayerKind::Objects);
  if (!layer) return enemies;
  const double tileWidth = map.tileWidth, tileHeight = map.tileHeight;
  for (const engine::MapObject& object : layer->objects) {
    if (object.name != "enemy") continue;
    const Map::Corner corner = map.objectCorner(*layer, object);
    DataManager::enemy enemy;
    enemy.type = DataManager::kObjectEnemy;
    // With 32-unit tiles, a corner at (320, 640) gives 320 + 48 = 368 and 640 - 16 = 624.
    enemy.position = narrowed(corner.x + 1.5 * tileWidth, corner.y - 0.5 * tileHeight);
    const engine::PropertyValue* move = custom(object, "move");
    // An enemy without the property stands still.
    enemy.move = move && move->asBool();
    enemy.onlyJump = text(object, "color") == "onlyJump";
    enemies.push_back(enemy);
  }
  return enemies;
}

// Starts and returns are paired by their order in the layer, not by a link between them: the
// second G_RETURN belongs to the second G_START. Reordering objects in a map therefore changes the
// pairs.
std::vector<DataManager::machine> Tiled2stage::makeMachineData(const Map& map) {
  std::vector<DataManager::machine> machines;
  const MapLayer* layer = map.findLayer("machine", engine::LayerKind::Objects);
  if (!layer) return machines;
  const double tileWidth = map.tileWidth, tileHeight = map.tileHeight;
  for (const engine::MapObject& object : layer->objects) {
    if (object.name != "G_START") continue;
    const Map::Corner corner = map.objectCorner(*layer, object);
    DataManager::machine machine;
    machine.type = DataManager::kObjectGondola;
    machine.startPosition = narrowed(corner.x + 2.5 * tileWidth, corner.y + 0.5 * tileHeight);
    // A speed that isn't written counts as 0.
    const auto speed = [&](std::string_view name) {
      const engine::PropertyValue* value = custom(object, name);
      return static_cast<float>(value ? value->asInt() : 0);
    };
    machine.speed = {speed("speedX"), speed("speedY")};
    // Stays (0, 0) when the layer has fewer returns than starts.
    machine.returnPosition = {0, 0};
    machine.isReturning = false;
    machines.push_back(machine);
  }
  // A second pass is needed because a return may be listed before its start. Returns beyond the
  // number of gondolas are ignored.
  std::size_t turn = 0;
  for (const engine::MapObject& object : layer->objects) {
    if (object.name != "G_RETURN") continue;
    if (turn < machines.size()) {
      const Map::Corner corner = map.objectCorner(*layer, object);
      machines[turn].returnPosition = narrowed(corner.x + 0.5 * tileWidth, corner.y + 0.5 * tileHeight);
    }
    ++turn;
  }
  return machines;
}
