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
#include <string>

#include "BenchFigure.h"
#include "StageBenchSupport.h"
#include "engine/core/Log.h"
#include "engine/core/SceneStack.h"
#include "engine/host/FrameLoop.h"
#include "game/PhysicsWorldScene.h"

namespace {

constexpr int kFrames = 120;
constexpr int kCuts = 20;
constexpr int kBonusStage = 1;

// The same cut stage every time: the random seed is fixed.
engine::Ref<engine::Scene> buildCutStage() {
  engine::setFixedRandomSeed(11);
  engine::Ref<engine::Scene> scene = PhysicsWorldScene::createScene();
  stage_bench::cutWithSeededStrokes(*PhysicsWorldScene::current(), kCuts);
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
    // Bonus stage 1 as the shipped sheet has it, with room for every stroke.
    stage_bench::setUpProcess(folder, kBonusStage, true,
                              {"1", "hard", "99", "67", "34", stage_bench::shippedStageMap("bonus01.tmx")});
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
