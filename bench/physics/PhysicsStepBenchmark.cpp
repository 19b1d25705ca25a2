// 200 boxes dropped in a heap onto a floor and stepped until they settle,
// once through PhysicsWorld and once on a bare Chipmunk space built with the
// same shapes, in the same iteration. The figure is the wrapper's time over
// the bare time ("overhead"); the goal is at most 1.1.

#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchFigure.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QuietSpace.h"

namespace {

// Each iteration builds the same heap twice, steps one copy and then the other with only the
// stepping on the clock, and adds both times to file-wide totals. The counts, material, corner
// arrays and boxPosition feed both builders, so a change to them reaches both sides alike. What is
// written separately in buildWrapped and BareSpace has to be kept in step by hand, or the ratio
// compares two different scenes. main prints the ratio once the benchmark library has finished.
constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr int kFrames = 300;
constexpr float kBox = 20;
constexpr engine::Vec2 kGravity{0, -300};
constexpr engine::PhysicsMaterial kMaterial{1.0f, 0.1f, 0.6f};

// Column 0 of row 0 starts at (-250, 30) and column 19 of row 9 at (232, 282). The 5 and 8 added
// to the box size are the gaps between neighbours, so no two boxes overlap at the start.
engine::Vec2 boxPosition(int column, int row) {
  // Staggered rows, so the heap tumbles before it settles.
  return {-250 + column * (kBox + 5) + (row % 2) * 7.0f, 30 + row * (kBox + 8)};
}

// Both outlines are convex and run counter-clockwise; cpPolyShapeNewRaw takes the points as they
// are and builds no hull to correct them.
const engine::Vec2 kBoxCorners[] = {{-kBox / 2, -kBox / 2}, {kBox / 2, -kBox / 2}, {kBox / 2, kBox / 2}, {-kBox / 2, kBox / 2}};
const engine::Vec2 kFloorCorners[] = {{-400, -10}, {400, -10}, {400, 10}, {-400, 10}};

void buildWrapped(engine::PhysicsWorld& world) {
  world.setGravity(kGravity);
  engine::BodyDefinition floor;
  floor.type = engine::BodyType::Static;
  floor.material = kMaterial;
  world.createPolygon(kFloorCorners, floor);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      engine::BodyDefinition box;
      box.material = kMaterial;
      box.position = boxPosition(column, row);
      world.createPolygon(kBoxCorners, box);
    }
}

struct BareSpace {
  cpSpace* space = engine::physics_detail::newQuietSpace();
  std::vector<cpBody*> bodies;
  std::vector<cpShape*> shapes;

  BareSpace() {
    cpSpaceSetGravity(space, cpv(kGravity.x, kGravity.y));
    add(CP_BODY_TYPE_STATIC, kFloorCorners, {0, 0});
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column)
        add(CP_BODY_TYPE_DYNAMIC, kBoxCorners, boxPosition(column, row));
  }
  // Shapes go before the bodies they refer to, and the space goes last because cpSpaceFree does
  // not free what was added to it.
  ~BareSpace() {
    for (cpShape* shape : shapes) cpSpaceRemoveShape(space, shape), cpShapeFree(shape);
    for (cpBody* body : bodies) cpSpaceRemoveBody(space, body), cpBodyFree(body);
    cpSpaceFree(space);
  }
  void add(cpBodyType type, const engine::Vec2 (&corners)[4], engine::Vec2 position) {
    cpVect points[4];
    for (int i = 0; i < 4; ++i) points[i] = cpv(corners[i].x, corners[i].y);
    // Mass and moment start at zero; for the dynamic boxes Chipmunk works out both from the
    // density set on the shape.
    cpBody* body = cpBodyNew(0, 0);
    cpBodySetType(body, type);
    cpShape* shape = cpPolyShapeNewRaw(body, 4, points, 0);
    cpShapeSetElasticity(shape, kMaterial.restitution);
    cpShapeSetFriction(shape, kMaterial.friction);
    cpShapeSetDensity(shape, kMaterial.density);
    // Type and position are set before the shape joins the space, which files it as static or
    // dynamic and indexes it where the body then stands.
    cpBodySetPosition(body, cpv(position.x, position.y));
    cpSpaceAddBody(space, body);
    cpSpaceAddShape(space, shape);
    bodies.push_back(body);
    shapes.push_back(shape);
  }
};

// Never reset: the library may call the benchmark several times with growing iteration counts, and
// the ratio covers all those calls.
double totalBare = 0, totalWrapped = 0;

void WrapperAgainstBareChipmunk(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    BareSpace bare;
    engine::PhysicsWorld world;
    buildWrapped(world);

    const auto bareStart = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) cpSpaceStep(bare.space, engine::PhysicsWorld::kFrameSeconds);
    // This one reading ends the bare run and starts the wrapped one.
    const auto wrappedStart = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) world.step();
    const auto end = Clock::now();

    const double bareSeconds = std::chrono::duration<double>(wrappedStart - bareStart).count();
    const double wrappedSeconds = std::chrono::duration<double>(end - wrappedStart).count();
    totalBare += bareSeconds;
    totalWrapped += wrappedSeconds;
    // Only the wrapped time is reported, so MinTime counts that alone and the real run lasts
    // longer.
    state.SetIterationTime(wrappedSeconds);
    benchmark::DoNotOptimize(cpBodyGetPosition(bare.bodies.back()));
  }
  state.counters["overhead"] = totalWrapped / totalBare;
}
BENCHMARK(WrapperAgainstBareChipmunk)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The total stays 0 when a command-line filter leaves the benchmark out; then no figure is
  // printed and nothing is divided by zero.
  if (totalBare > 0)
    bench::reportFigure("physics step, wrapper / bare Chipmunk", totalWrapped / totalBare, "ratio", bench::Goal::AtMost,
                        1.1);
  return 0;
}
