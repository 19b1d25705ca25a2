// A headless frame of 500 sprites and 100 polygons, drawn by the software
// renderer, against the same frame prepared and submitted without drawing.
// The ratio shows what the drawing itself costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/host/FrameLoop.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/Sprite.h"

namespace {

using namespace engine;

// Needs the device open and the design size set. The scene is handed to the stack, since the local
// references end with this function.
void buildScene() {
  Ref<Scene> scene = Scene::create();
  Ref<SpriteBatch> batch = SpriteBatch::create(CLEAVIX_BINARY_DIR "/resources/demo/quadrants.png");
  if (!batch) {
    std::fprintf(stderr, "the demo image is missing: build the resources target first\n");
    std::exit(1);
  }
  // The remainders spread the sprites the same way in every run: x stays in 40 to 919 and y in 40
  // to 1659, inside the 960 by 1704 design area. Sprite 24 gets x = 40 + 888 % 880 = 48.
  for (int i = 0; i < 500; ++i) {
    Ref<Sprite> sprite = batch->addSprite(Rect(0, 0, 64, 64));
    sprite->setPosition({static_cast<float>(40 + (i * 37) % 880), static_cast<float>(40 + (i * 53) % 1620)});
    sprite->setRotation(static_cast<float>(i % 90));
  }
  scene->addChild(batch);
  for (int i = 0; i < 100; ++i) {
    Ref<ShapeNode> shape = ShapeNode::create();
    shape->setPosition({static_cast<float>(60 + (i * 71) % 840), static_cast<float>(60 + (i * 97) % 1580)});
    shape->drawPolygon({{-30, -20}, {30, -25}, {40, 10}, {0, 35}, {-35, 15}}, Color4(120, 120, 130), 2,
                       Color4(40, 40, 40));
    scene->addChild(shape);
  }
  SceneStack::shared().runWithScene(scene);
  // One whole frame runs here, outside the timing, before the benchmarks repeat drawFrame alone.
  FrameLoop::shared().runFrame();
}

// The drawing switch belongs to the shared context, so it outlives this call and is turned back on
// at the end.
void frame(benchmark::State& state, bool drawing) {
  GraphicsDevice::context().setDrawingEnabled(drawing);
  for (auto _ : state) FrameLoop::shared().drawFrame();
  GraphicsDevice::context().setDrawingEnabled(true);
}

void BM_FrameDrawn(benchmark::State& state) { frame(state, true); }
void BM_FrameSubmittedOnly(benchmark::State& state) { frame(state, false); }
BENCHMARK(BM_FrameDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSubmittedOnly)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Keyed by name, so a later run with the same name replaces the earlier time. Both benchmarks
    // report in milliseconds, so the units cancel in the ratio.
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // A benchmark that was filtered out reads as 0 here, and the check below then avoids dividing
    // by it. Times of 6 and 1.5 print 4.00.
    const double drawn = times_["BM_FrameDrawn"], submitted = times_["BM_FrameSubmittedOnly"];
    if (submitted > 0) std::printf("drawing / submission: %.2f\n", drawn / submitted);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!GraphicsDevice::open({.headless = true, .widthPixels = 640, .heightPixels = 1136}, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // 640/960 and 1136/1704 are both 2/3, so the design area has the window's proportions.
  Screen::shared().setDesignSize({960, 1704});
  buildScene();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The stack drops the scene while the device is still open.
  SceneStack::shared().clear();
  GraphicsDevice::close();
  return 0;
}
