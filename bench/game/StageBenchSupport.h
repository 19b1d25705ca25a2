#pragma once
// What the stage benchmarks share: the process set up as the game sets it
// up for a stage (the game's resources, silent sound, the shipped tuning),
// the shipped stage maps, and strokes from a fixed seed.

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Screen.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/files/FileLocator.h"
#include "engine/render/Texture.h"
#include "game/PhysicsWorldScene.h"
#include "ui/SoundManager.h"

namespace stage_bench {

inline std::string shippedStageMap(const std::string& file) {
  std::ifstream in(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/stages/" + file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The process as the game sets it up for a stage, playing `row` (id,
// level, cut limit, star rates, map) as stage `stage`.
inline void setUpProcess(const std::string& folder, int stage, bool bonus, std::vector<std::string> row) {
  engine::FileLocator& files = engine::FileLocator::shared();
  files.setWritableDirectory(folder);
  // The game's own pictures, layouts and particle files.
  files.setResourceRoot(std::string(CLEAVIX_BINARY_DIR) + "/resources");
  files.addSearchPath("partsImage");
  files.addSearchPath("res");
  engine::TextureStore::shared().setPathResolver(
      [](std::string_view name) { return engine::FileLocator::shared().fullPathFor(name); });
  engine::SoundPlayer::shared().useSilentBackend();
  SoundManager::getInstance()->seSwitch = true;
  SoundManager::getInstance()->bgmSwitch = false;
  engine::Screen::shared().setWindowPixels(640, 1136);
  engine::Screen::shared().setDesignSize({960, 1704});
  // The gameplay alone: no display, lessons or result screens.
  stageScreenHooks() = {};
  DataManager& data = *DataManager::getInstance();
  // The shipped tuning.
  for (const auto& [name, value] : std::initializer_list<std::pair<const char*, float>>{
           {"enemyFriction", 0.5f}, {"enemyRestitution", 0.2f}, {"enemyDensity", 1.0f},
           {"enemyLongitudinalMovement", 300.0f}, {"enemyCrosswiseMovement", 80.0f}, {"floorFriction", 0.8f},
           {"floorRestitution", 0.1f}, {"blockFriction", 0.6f}, {"blockRestitution", 0.1f}, {"blockDensity", 1.0f},
           {"worldSpeed", 1.2f}, {"cutEffect", 40.0f}})
    data.setPhysicsParameter(name, value);
  data.currentStage = stage;
  data.isBonusMode = bonus;
  data.isTutorialActive = false;
  data.stageRowOverride = std::move(row);
}

// Strokes from one seed: across the stage at a random height and slant.
class SeededStrokes {
 public:
  // One whole stroke; whether the stage took it.
  bool strike(PhysicsWorldScene& stage) {
    const float y = height_(random_);
    engine::Touch touch;
    touch.location = touch.startLocation = {-20, y};
    if (!stage.onTouchBegan(touch)) return false;
    touch.previousLocation = touch.location;
    touch.location = {980, y + slant_(random_)};
    stage.onTouchMoved(touch);
    stage.onTouchEnded(touch);
    return true;
  }

 private:
  std::mt19937 random_{20};
  std::uniform_real_distribution<float> height_{250, 1500}, slant_{-200, 200};
};

// Until `cuts` strokes have cut (or too many tries).
inline void cutWithSeededStrokes(PhysicsWorldScene& stage, int cuts) {
  SeededStrokes strokes;
  for (int tries = 0; stage.cutCount < cuts && tries < 400; ++tries) strokes.strike(stage);
}

}  // namespace stage_bench
