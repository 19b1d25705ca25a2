// A frame of a busy stage: 30 blocks on three grey shelves, ten of them cut
// into pieces, and 10 enemies hopping on the floor. Two identical stages
// are built in each iteration; one runs the stage's whole frame update
// (physics step, enemies, blocks, end-of-play check, gondolas), the other
// only the physics step of its world. The figure is update time over step
// time ("frame / step"): what the gameplay's rules add to the physics.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/DataManager.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/files/FileLocator.h"
#include "engine/host/FrameLoop.h"
#include "game/PhysicsWorldScene.h"
#include "ui/SoundManager.h"

namespace {

constexpr int kFrames = 120;
constexpr int kShelves = 3;
constexpr int kBlocksPerShelf = 10;
constexpr int kCutBlocks = 10;
constexpr int kEnemies = 10;

const std::vector<engine::Vec2> kBlock{{-28, 28}, {28, 28}, {28, -28}, {-28, -28}};

void setUpProcess(const std::string& folder) {
  engine::FileLocator::shared().setWritableDirectory(folder);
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
  data.currentStage = 5;
  data.isBonusMode = false;
}

// The same busy stage every time: the random seed is fixed.
engine::Ref<engine::Scene> buildBusyStage() {
  engine::setFixedRandomSeed(11);
  engine::Ref<engine::Scene> scene = PhysicsWorldScene::createScene();
  PhysicsWorldScene& stage = *PhysicsWorldScene::current();
  stage.cutLimit = 99;  // play goes on for the whole run
  stage.createBlock({{-480, 20}, {480, 20}, {480, -20}, {-480, -20}}, 4, 480, 20, DataManager::kObjectFloor);
  for (int shelf = 0; shelf < kShelves; ++shelf) {
    const int y = 400 + shelf * 300;
    stage.createBlock({{-400, 15}, {400, 15}, {400, -15}, {-400, -15}}, 4, 480, y, DataManager::kObjectUnSliceableBlock);
    for (int i = 0; i < kBlocksPerShelf; ++i)
      stage.createBlock(kBlock, 4, 140 + i * 75, y + 15 + 29,
                        i % 2 ? DataManager::kObjectSliceableBlock : DataManager::kObjectSliceableCrushableBlock);
  }
  // Down through the middle of the first ten blocks.
  for (int tag = 1; tag <= kCutBlocks; ++tag) {
    const engine::Vec2 centre = stage.getChildByTag(tag)->getPosition();
    stage.SliceBlock(tag, centre + engine::Vec2(3, 28), centre + engine::Vec2(-3, -28));
  }
  for (int k = 0; k < kEnemies; ++k) stage.createEnemy(90 + k * 85, 100, true, k % 3 == 0);
  return scene;
}

double totalStep = 0, totalFrame = 0;

void StageFrameAgainstPhysicsStep(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    engine::Ref<engine::Scene> stepped = buildBusyStage();
    PhysicsWorldScene& bare = *PhysicsWorldScene::current();
    engine::Ref<engine::Scene> played = buildBusyStage();
    PhysicsWorldScene& stage = *PhysicsWorldScene::current();
    if (stage.sliceableBodies.size() != kShelves * kBlocksPerShelf + 2 * kCutBlocks || stage.enemyCount != kEnemies) {
      state.SkipWithError("the busy stage was not built as planned");
      break;
    }

    const auto stepStart = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) bare.getPhysicsWorld().step();
    const auto frameStart = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) stage.update(engine::PhysicsWorld::kFrameSeconds);
    const auto end = Clock::now();

    const double stepSeconds = std::chrono::duration<double>(frameStart - stepStart).count();
    const double frameSeconds = std::chrono::duration<double>(end - frameStart).count();
    totalStep += stepSeconds;
    totalFrame += frameSeconds;
    state.SetIterationTime(frameSeconds);
    benchmark::DoNotOptimize(stage.sliceableBodies.size());
  }
  state.counters["frame/step"] = totalFrame / totalStep;
  state.counters["frames"] = benchmark::Counter(double(kFrames) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(StageFrameAgainstPhysicsStep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  std::string folder = (std::filesystem::temp_directory_path() / "cleavix-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return 1;
  int result = 0;
  {
    engine::LogCapture quiet;  // the stages have no row in an empty database
    setUpProcess(folder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (totalStep > 0)
      std::printf("stage frame (step and update) / bare physics step: %.3f\n", totalFrame / totalStep);
    else
      result = 1;
  }
  delete DataManager::getInstance();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}
