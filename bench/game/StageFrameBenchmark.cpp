// A frame of the heaviest stage the game ships, bonus stage 1, after 20
// seeded strokes that cut its blocks. Two identical stages are built and cut
// in each iteration; one runs the game's whole frames (physics step,
// enemies, blocks with their falling-block effects, end-of-play check,
// gondolas, the particles and actions they start), the other only the
// physics step of its world. The figure is frame time over step time: what
// the gameplay's rules and effects add to the physics.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "BenchFigure.h"
#include "data/DataManager.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/files/FileLocator.h"
#include "engine/core/SceneStack.h"
#include "engine/host/FrameLoop.h"
#include "engine/render/Texture.h"
#include "game/PhysicsWorldScene.h"
#include "ui/SoundManager.h"

namespace {

constexpr int kFrames = 120;
constexpr int kCuts = 20;
constexpr int kBonusStage = 1;

std::string bonusStageMap() {
  std::ifstream in(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/stages/bonus01.tmx", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void setUpProcess(const std::string& folder) {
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
  data.currentStage = kBonusStage;
  data.isBonusMode = true;
  data.isTutorialActive = false;
  // The row of bonus stage 1 as the shipped sheet has it, with room for
  // every stroke.
  data.stageRowOverride = std::vector<std::string>{"1", "hard", "99", "67", "34", bonusStageMap()};
}

// Strokes from one seed: across the stage at a random height and slant,
// until 20 of them have cut (or too many tries).
void cutWithSeededStrokes(PhysicsWorldScene& stage) {
  std::mt19937 random(20);
  std::uniform_real_distribution<float> height(250, 1500), slant(-200, 200);
  for (int tries = 0; stage.cutCount < kCuts && tries < 400; ++tries) {
    const float y = height(random);
    engine::Touch touch;
    touch.location = touch.startLocation = {-20, y};
    if (!stage.onTouchBegan(touch)) continue;
    touch.previousLocation = touch.location;
    touch.location = {980, y + slant(random)};
    stage.onTouchMoved(touch);
    stage.onTouchEnded(touch);
  }
}

// The same cut stage every time: the random seed is fixed.
engine::Ref<engine::Scene> buildCutStage() {
  engine::setFixedRandomSeed(11);
  engine::Ref<engine::Scene> scene = PhysicsWorldScene::createScene();
  cutWithSeededStrokes(*PhysicsWorldScene::current());
  return scene;
}

double totalStep = 0, totalFrame = 0;

void StageFrameAgainstPhysicsStep(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    engine::Ref<engine::Scene> stepped = buildCutStage();
    PhysicsWorldScene& bare = *PhysicsWorldScene::current();
    engine::Ref<engine::Scene> played = buildCutStage();
    PhysicsWorldScene& stage = *PhysicsWorldScene::current();
    if (stage.cutCount < kCuts || bare.cutCount != stage.cutCount) {
      state.SkipWithError("the strokes did not cut the stage as planned");
      break;
    }
    engine::SceneStack::shared().runWithScene(played);
    engine::FrameLoop::shared().runFrame(false);  // the scene comes on

    const auto stepStart = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) bare.getPhysicsWorld().step();
    const auto frameStart = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) engine::FrameLoop::shared().runFrame(false);
    const auto end = Clock::now();

    const double stepSeconds = std::chrono::duration<double>(frameStart - stepStart).count();
    const double frameSeconds = std::chrono::duration<double>(end - frameStart).count();
    totalStep += stepSeconds;
    totalFrame += frameSeconds;
    state.SetIterationTime(frameSeconds);
    state.counters["cuts"] = stage.cutCount;
    state.counters["bodies"] = static_cast<double>(stage.sliceableBodies.size());
    engine::SceneStack::shared().clear();
  }
  state.counters["frame/step"] = totalFrame / totalStep;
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
      bench::reportFigure("stage frame / bare physics step, bonus stage 1 after 20 seeded cuts", totalFrame / totalStep,
                          "ratio", bench::Goal::AtMost, 1.25);
    else
      result = 1;
  }
  delete DataManager::getInstance();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}
