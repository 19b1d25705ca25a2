// Headless frames of the last normal stage the game ships, stage 9, drawn
// by the software renderer, while seeded strokes cut it: one stroke every
// twelve frames for ten seconds of play. The figure is the 95th percentile
// of the frame times, drawing included; the goal is at most 33 ms (two
// frames at 60 Hz). The worst frame is printed beside it.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "BenchFigure.h"
#include "StageBenchSupport.h"
#include "engine/core/Log.h"
#include "engine/core/SceneStack.h"
#include "engine/host/FrameLoop.h"
#include "engine/render/GraphicsDevice.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 600;
constexpr int kFramesPerStroke = 12;

std::vector<double> frameSeconds;

void DrawnStageFramesDuringStrokes(benchmark::State& state) {
  for (auto _ : state) {
    engine::setFixedRandomSeed(11);
    engine::Ref<engine::Scene> scene = PhysicsWorldScene::createScene();
    PhysicsWorldScene& stage = *PhysicsWorldScene::current();
    engine::SceneStack::shared().runWithScene(scene);
    engine::FrameLoop::shared().runFrame(true);
    stage_bench::SeededStrokes strokes;
    for (int frame = 0; frame < kFrames; ++frame) {
      const auto start = Clock::now();
      if (frame % kFramesPerStroke == 0) strokes.strike(stage);
      engine::FrameLoop::shared().runFrame(true);
      frameSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["cuts"] = stage.cutCount;
    engine::SceneStack::shared().clear();
  }
}
BENCHMARK(DrawnStageFramesDuringStrokes)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  std::string folder = (std::filesystem::temp_directory_path() / "cleavix-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return 1;
  std::string error;
  if (!engine::GraphicsDevice::open({.headless = true, .widthPixels = 640, .heightPixels = 1136}, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  {
    engine::LogCapture quiet;
    stage_bench::setUpProcess(folder, 9, false,
                              {"9", "normal", "99", "60", "30", stage_bench::shippedStageMap("stage09.tmx")});
    if (!bench::runBenchmarks(argc, argv)) return 1;
  }
  engine::GraphicsDevice::close();
  delete DataManager::getInstance();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (frameSeconds.empty()) return 1;
  std::sort(frameSeconds.begin(), frameSeconds.end());
  const double p95 = frameSeconds[frameSeconds.size() * 95 / 100];
  std::printf("worst drawn frame: %.1f ms\n", frameSeconds.back() * 1000);
  bench::reportFigure("drawn headless frame, stage 9 during strokes, 95th percentile", p95 * 1000, "ms",
                      bench::Goal::AtMost, 33);
  return 0;
}
