// The solver's stage simulation on one core: 10 s of the heaviest shipped
// stage (bonus stage 1, with three cuts at the moments a plan makes them),
// played as the solver plays it, against the bare physics step of the same
// world with the same cuts. Figures: stage seconds per wall second (the
// goal is 200 or more), and simulation time over bare step time.

#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchFigure.h"
#include "ScratchDataFolder.h"
#include "ScriptPlayer.h"
#include "StageSheetRow.h"
#include "StageSimulation.h"
#include "StrokeCandidates.h"
#include "engine/core/Log.h"
#include "engine/host/FrameLoop.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/PhysicsWorldScene.h"

namespace {

constexpr std::int64_t kFrames = 600;  // 10 s of play
constexpr std::int64_t kStrokeFrames[] = {32, 150, 270};

DirectStage heaviestStage() {
  DirectStage stage;
  stage.stage = 1;
  stage.bonus = true;
  stage.row = stageRowFromSheet(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/sheets/reviewstage.tsv", 1).row;
  return stage;
}

// Three cuts through the stage's first blocks, as a plan would make them.
solve::Plan seededPlan(const DirectStage& stage) {
  solve::StageSimulation simulation;
  std::string error;
  solve::Plan plan;
  if (!simulation.open(stage, &error)) return plan;
  while (simulation.frame() < kStrokeFrames[0]) simulation.step();
  const auto candidates = solve::strokeCandidates(solve::cuttableBlocks(simulation.layer()), solve::PlayArea{});
  for (std::size_t i = 0; i < std::size(kStrokeFrames) && !candidates.empty(); ++i) {
    const solve::Candidate& pick = candidates[(i * 37) % candidates.size()];
    plan.strokes.push_back({kStrokeFrames[i], pick.from, pick.to, 6});
  }
  return plan;
}

// Stage seconds played, simulation seconds and bare step seconds.
struct Totals {
  double stageSeconds = 0, simulation = 0, step = 0;
} reported;

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void StageSimulationAgainstPhysicsStep(benchmark::State& state) {
  engine::LogCapture quiet;
  std::string error;
  solve::SimulationSettings settings;
  settings.resourceDirectory = CLEAVIX_RESOURCE_DIR;
  settings.physics = physicsTuningFromSheet(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/sheets/physicssetting.tsv", &error);
  const solve::ScratchDataFolder scratch;
  solve::prepareSimulation(settings);
  const DirectStage stage = heaviestStage();
  if (!stage.row) {
    state.SkipWithError("bonus stage 1 has no row in the sheets");
    return;
  }
  const solve::Plan plan = seededPlan(stage);
  double totalSimulation = 0, totalStep = 0;
  for (auto _ : state) {
    const double simulation = secondsOf([&] {
      solve::StageSimulation run;
      run.open(stage, &error);
      run.setPlan(plan);
      while (run.frame() < kFrames) run.step();
    });
    // The same world and cuts, stepped bare: the touches still cut, but no
    // rules, no enemies, no end of play and no node tree run.
    solve::StageSimulation bare;
    bare.open(stage, &error);
    bare.step();  // on screen, so that touches reach it
    engine::PhysicsWorld& world = bare.layer().getPhysicsWorld();
    world.setAllBodiesEnabled(true);
    const host::ParsedScript script = host::parseInputScript(solve::planScript(plan));
    host::ScriptPlayer player(script.events);
    player.startAt(0);
    const double step = secondsOf([&] {
      for (std::int64_t frame = 1; frame < kFrames; ++frame) {
        player.play(frame);
        world.step();
      }
    });
    state.SetIterationTime(simulation);
    totalSimulation += simulation;
    totalStep += step;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["stage s per s"] = (static_cast<double>(kFrames) / 60.0) * iterations / totalSimulation;
  state.counters["simulation/step"] = totalSimulation / totalStep;
  // The last run, which measures longest, is the one reported.
  reported = {static_cast<double>(kFrames) / 60.0 * iterations, totalSimulation, totalStep};
}

}  // namespace

BENCHMARK(StageSimulationAgainstPhysicsStep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
int main(int argc, char** argv) {
  if (!bench::runBenchmarks(argc, argv)) return 1;
  if (reported.simulation > 0) {
    bench::reportFigure("solver's stage simulation, bonus stage 1: stage seconds per second",
                        reported.stageSeconds / reported.simulation, "ratio", bench::Goal::AtLeast, 200);
    bench::reportFigure("solver's stage simulation / bare physics step of the same world",
                        reported.simulation / reported.step, "ratio", bench::Goal::AtMost, 1.5);
  }
  return 0;
}
