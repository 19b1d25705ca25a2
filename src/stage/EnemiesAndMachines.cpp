// Enemies and gondolas placed as objects. The offsets from the objects'
// corners (1.5 tiles for an enemy, 2.5 for a gondola's start) are where
// the designers' maps put them on screen.

#include <string_view>

#include "stage/Tiled2stage.h"

namespace {

const engine::PropertyValue* lookUp(const engine::PropertyMap& properties, std::string_view name) {
  auto found = properties.find(name);
  return found == properties.end() ? nullptr : &found->second;
}

double number(const engine::PropertyMap& properties, std::string_view name) {
  const engine::PropertyValue* value = lookUp(properties, name);
  return value ? value->asDouble() : 0.0;
}

std::string_view text(const engine::PropertyMap& properties, std::string_view name) {
  const engine::PropertyValue* value = lookUp(properties, name);
  return value ? std::string_view(value->asString()) : std::string_view();
}

DataManager::Point narrowed(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

}  // namespace

std::vector<DataManager::enemy> Tiled2stage::makeEnemyData(const Map& map) {
  std::vector<DataManager::enemy> enemies;
  const Layer* layer = map.findLayer("enemy", engine::LayerKind::Objects);
  if (!layer) return enemies;
  const double tileWidth = map.tileWidth, tileHeight = map.tileHeight;
  for (const engine::PropertyMap& object : map.objectProperties(*layer)) {
    if (text(object, "name") != "enemy") continue;
    DataManager::enemy enemy;
    enemy.type = DataManager::kObjectEnemy;
    enemy.position = narrowed(number(object, "x") + 1.5 * tileWidth, number(object, "y") - 0.5 * tileHeight);
    const engine::PropertyValue* move = lookUp(object, "move");
    enemy.move = move && move->asBool();
    enemy.onlyJump = text(object, "color") == "onlyJump";
    enemies.push_back(enemy);
  }
  return enemies;
}

std::vector<DataManager::machine> Tiled2stage::makeMachineData(const Map& map) {
  std::vector<DataManager::machine> machines;
  const Layer* layer = map.findLayer("machine", engine::LayerKind::Objects);
  if (!layer) return machines;
  const double tileWidth = map.tileWidth, tileHeight = map.tileHeight;
  const std::vector<engine::PropertyMap> objects = map.objectProperties(*layer);
  for (const engine::PropertyMap& object : objects) {
    if (text(object, "name") != "G_START") continue;
    DataManager::machine machine;
    machine.type = DataManager::kObjectGondola;
    machine.startPosition = narrowed(number(object, "x") + 2.5 * tileWidth, number(object, "y") + 0.5 * tileHeight);
    const auto speed = [&](std::string_view name) {
      const engine::PropertyValue* value = lookUp(object, name);
      return static_cast<float>(value ? value->asInt() : 0);
    };
    machine.speed = {speed("speedX"), speed("speedY")};
    machine.returnPosition = {0, 0};
    machine.isReturning = false;
    machines.push_back(machine);
  }
  std::size_t turn = 0;
  for (const engine::PropertyMap& object : objects) {
    if (text(object, "name") != "G_RETURN") continue;
    if (turn < machines.size())
      machines[turn].returnPosition =
          narrowed(number(object, "x") + 0.5 * tileWidth, number(object, "y") + 0.5 * tileHeight);
    ++turn;
  }
  return machines;
}
