#include "PlanSearch.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <tuple>

#include "StrokeCandidates.h"
#include "Workers.h"
#include "engine/physics/PhysicsBodyComponent.h"
#include "game/PhysicsWorldScene.h"
#include "game/StageCategories.h"

namespace solve {
namespace {

// The entry freeze is 0.5 s; a stroke counts from the first frame after it.
constexpr std::int64_t kFirstStrokeFrame = 32;
// After the freeze, how long the stage is watched for moves of its own.
constexpr std::int64_t kWatchFrames = 120;
constexpr int kStrokeFrames = 6;
// A sampled plan waits this long between strokes.
constexpr std::int64_t kSampleGap = 90;
// The reachability test's rubble: piece size, and how long it may fall.
constexpr float kRubbleSize = 14;
constexpr std::int64_t kRubbleFrames = 360;
constexpr float kRubbleThrows[] = {15, 60};
// First cuts tried for reaching enemies, spread over all the candidates.
constexpr std::size_t kReachCuts = 60;
// Slower than this, in units per second, a block is at rest.
constexpr float kStillSpeed = 2;

struct Scored {
  Plan plan;
  Outcome outcome;
  int job = 0;  // which piece of a worker's share it answers
};

// Better: more stars, more defeated, more stunned, then fewer frames.
bool better(const Outcome& a, const Outcome& b) {
  if (a.stars != b.stars) return a.stars > b.stars;
  if (a.defeated != b.defeated) return a.defeated > b.defeated;
  if (a.stunned != b.stunned) return a.stunned > b.stunned;
  return a.endFrame < b.endFrame;
}

// ---- plans and outcomes through the workers' pipes, one a line ----

std::string encode(const Plan& plan, const Outcome& outcome, int job = 0) {
  std::ostringstream out;
  out.precision(9);  // floats come back exactly
  out << job << ' ' << outcome.stars << ' ' << outcome.defeated << ' ' << outcome.stunned << ' ' << outcome.enemies << ' '
      << outcome.cutsUsed << ' ' << outcome.ended << ' ' << outcome.endFrame << ' ' << outcome.restFrame << ' '
      << plan.strokes.size();
  for (const Stroke& s : plan.strokes)
    out << ' ' << s.frame << ' ' << s.from.x << ' ' << s.from.y << ' ' << s.to.x << ' ' << s.to.y << ' ' << s.duration;
  out << ' ' << plan.lessonTaps.size();
  for (std::int64_t tap : plan.lessonTaps) out << ' ' << tap;
  out << '\n';
  return out.str();
}

std::vector<Scored> decode(const std::vector<std::string>& texts) {
  std::vector<Scored> all;
  for (const std::string& text : texts) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream in(line);
      Scored s;
      std::size_t strokes = 0, taps = 0;
      in >> s.job >> s.outcome.stars >> s.outcome.defeated >> s.outcome.stunned >> s.outcome.enemies >> s.outcome.cutsUsed >>
          s.outcome.ended >> s.outcome.endFrame >> s.outcome.restFrame >> strokes;
      for (std::size_t i = 0; i < strokes && in; ++i) {
        Stroke stroke;
        in >> stroke.frame >> stroke.from.x >> stroke.from.y >> stroke.to.x >> stroke.to.y >> stroke.duration;
        s.plan.strokes.push_back(stroke);
      }
      in >> taps;
      for (std::size_t i = 0; i < taps && in; ++i) {
        std::int64_t tap = 0;
        in >> tap;
        s.plan.lessonTaps.push_back(tap);
      }
      if (in) all.push_back(std::move(s));
    }
  }
  return all;
}

// The frame at which the next stroke of `plan` goes: at entry for the
// first, else once the world has come to rest after the last.
std::int64_t nextStrokeFrame(const Plan& plan, const Outcome& outcome, std::int64_t entry) {
  if (plan.strokes.empty()) return entry;
  return std::max(outcome.restFrame, plan.lastStrokeEnd() + 1);
}

// The stage as it stands at `frame` under `plan`'s strokes so far.
std::vector<BlockOutline> blocksAt(const DirectStage& stage, const Plan& plan, std::int64_t frame) {
  StageSimulation simulation;
  std::string error;
  if (!simulation.open(stage, &error)) return {};
  Plan strokesOnly = plan;
  strokesOnly.lessonTaps.clear();
  simulation.setPlan(strokesOnly);
  while (simulation.frame() < frame && !simulation.ended()) simulation.step();
  return cuttableBlocks(simulation.layer());
}

// A spread of at most `most` of the candidates, in a fixed order.
std::vector<Candidate> spread(std::vector<Candidate> all, std::size_t most) {
  if (all.size() <= most) return all;
  std::vector<Candidate> kept;
  const double step = static_cast<double>(all.size()) / static_cast<double>(most);
  for (std::size_t i = 0; i < most; ++i) kept.push_back(all[static_cast<std::size_t>(i * step)]);
  return kept;
}

Plan withStroke(const Plan& plan, std::int64_t frame, const Candidate& candidate) {
  Plan next = plan;
  next.lessonTaps.clear();
  next.strokes.push_back({frame, candidate.from, candidate.to, kStrokeFrames});
  return next;
}

std::int64_t entryFrame(const DirectStage& stage) {
  StageSimulation simulation;
  std::string error;
  if (!simulation.open(stage, &error)) return kFirstStrokeFrame;
  while (simulation.frame() < 3000 && (simulation.frame() < kFirstStrokeFrame || simulation.lessonShown()))
    simulation.step();
  return simulation.frame();
}


// The share of a plan's variants that reach `stars`: each stroke a little
// early or late and its ends a little off, as a player's finger would be.
std::vector<double> robustnessOf(const DirectStage& stage, const std::vector<Scored>& plans, const SearchSettings& settings,
                                 std::int64_t entry) {
  const int workers = workerCount();
  const int total = static_cast<int>(plans.size()) * settings.variants;
  const std::vector<std::string> texts = runInWorkers(workers, [&](int worker) {
    std::string out;
    for (int job = worker; job < total; job += workers) {
      const int variant = job % settings.variants;
      std::mt19937 random(settings.seed * 104729u + static_cast<unsigned>(variant));
      std::uniform_int_distribution<int> shift(-3, 3);
      std::uniform_real_distribution<float> unit(-1, 1);
      const auto nudge = [&](engine::Vec2 p) {
        engine::Vec2 d;
        do d = {unit(random), unit(random)};
        while (d.length() > 1);
        return asWritten(p + d * 8.0f);
      };
      Plan plan = plans[static_cast<std::size_t>(job / settings.variants)].plan;
      plan.lessonTaps.clear();
      for (Stroke& stroke : plan.strokes) {
        stroke.frame = std::max<std::int64_t>(entry, stroke.frame + shift(random));
        stroke.from = nudge(stroke.from);
        stroke.to = nudge(stroke.to);
      }
      out += encode(plan, StageSimulation::play(stage, plan, false), job);
    }
    return out;
  });
  std::vector<double> same(plans.size(), 0);
  for (const Scored& variant : decode(texts)) {
    const std::size_t which = static_cast<std::size_t>(variant.job / settings.variants);
    if (which < plans.size() && variant.outcome.stars == plans[which].outcome.stars) same[which] += 1;
  }
  for (double& share : same) share /= std::max(1, settings.variants);
  return same;
}

// Of the finalists, played to their results: the most stars, then a plan
// that is not luck, then the fewest cuts, then the most robust.
void chooseBest(const DirectStage& stage, const SearchSettings& settings, std::vector<Scored> finalists,
                StageReport& report) {
  for (Scored& finalist : finalists) {
    finalist.plan.lessonTaps.clear();
    finalist.outcome = StageSimulation::play(stage, finalist.plan, false);
  }
  if (finalists.empty()) return;
  // Robustness costs a play per variant: only for the plans of the most
  // stars, the best few.
  std::stable_sort(finalists.begin(), finalists.end(),
                   [](const Scored& a, const Scored& b) { return better(a.outcome, b.outcome); });
  const int mostStars = finalists.front().outcome.stars;
  std::erase_if(finalists, [&](const Scored& f) { return f.outcome.stars < mostStars; });
  if (static_cast<int>(finalists.size()) > settings.robustnessChecks) finalists.resize(settings.robustnessChecks);
  const std::vector<double> robustness = robustnessOf(stage, finalists, settings, report.entryFrame);
  report.plansTried += static_cast<int>(finalists.size()) * (settings.variants + 1);
  std::size_t best = 0;
  const auto rank = [&](std::size_t i) {
    const Outcome& o = finalists[i].outcome;
    return std::make_tuple(o.stars, o.ended, robustness[i] * 100 >= kLuckBelowPercent, -o.cutsUsed, robustness[i]);
  };
  for (std::size_t i = 1; i < finalists.size(); ++i)
    if (rank(i) > rank(best)) best = i;
  report.best = finalists[best].plan;
  report.bestOutcome = finalists[best].outcome;
  report.robustness = robustness[best];
}

}  // namespace

std::vector<StageFact> movesBeforeTouch(const DirectStage& stage) {
  std::vector<StageFact> found;
  StageSimulation simulation;
  std::string error;
  if (!simulation.open(stage, &error)) return {{{}, error}};
  PhysicsWorldScene& layer = simulation.layer();
  const std::size_t enemies = layer.enemies.size();
  std::vector<bool> gone(enemies, false), stunned(enemies, false);
  // The blocks as built: one that leaves the stage untouched is a mistake
  // too (a block that sinks into the floor or falls off the screen).
  std::vector<PhysicsWorldScene::BodyRef> blocks;
  std::vector<engine::Vec2> lastSeen;
  for (const auto& body : layer.sliceableBodies)
    if (body->isInWorld()) blocks.push_back(body), lastSeen.push_back(body->position());
  std::vector<bool> left(blocks.size(), false);
  // Lessons freeze the world until the first touch: it can't move then.
  while (simulation.frame() < kFirstStrokeFrame + kWatchFrames) {
    std::vector<engine::Vec2> before(enemies);
    for (std::size_t k = 0; k < enemies; ++k) before[k] = layer.enemies[k]->getPosition();
    simulation.step();
    const std::string when = " at stage frame " + std::to_string(simulation.frame() - 1) + " with no touch";
    for (std::size_t k = 0; k < enemies; ++k) {
      if (!gone[k] && !layer.enemies[k]->getParent()) {
        gone[k] = true;
        found.push_back({before[k], "enemy " + std::to_string(k) + " defeated" + when});
      }
      if (layer.enemyStunned[k] && !stunned[k])
        found.push_back({layer.enemies[k]->getPosition(), "enemy " + std::to_string(k) + " stunned" + when});
      stunned[k] = layer.enemyStunned[k];
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (left[i]) continue;
      if (blocks[i]->isInWorld()) {
        lastSeen[i] = blocks[i]->position();
        continue;
      }
      left[i] = true;
      found.push_back({lastSeen[i], "a block left the stage" + when});
    }
  }
  for (const auto& body : layer.sliceableBodies) {
    if (!body->isInWorld() || body->velocity().length() <= kStillSpeed) continue;
    char line[160];
    std::snprintf(line, sizeof line, "a block still moves at %.0f units/s 2 s after the entry freeze (at rest is %.0f or less)",
                  body->velocity().length(), kStillSpeed);
    found.push_back({body->position(), line});
  }
  return found;
}

namespace {

// The enemies (as bits) that are defeated or stunned when the simulation
// stops.
std::uint64_t enemiesReached(const PhysicsWorldScene& layer) {
  std::uint64_t reached = 0;
  for (std::size_t k = 0; k < layer.enemies.size() && k < 64; ++k)
    if (!layer.enemies[k]->getParent() || layer.enemyStunned[k]) reached |= std::uint64_t{1} << k;
  return reached;
}

// Every block as if cut to rubble at once: small blue pieces where it was,
// thrown either way as a cut pushes its pieces apart, so that wherever a
// piece could spill, roll or ride, some does.
std::uint64_t reachedByRubble(const DirectStage& stage, std::int64_t entry, float throwSpeed) {
  StageSimulation simulation;
  std::string error;
  if (!simulation.open(stage, &error)) return 0;
  while (simulation.frame() < entry) simulation.step();
  PhysicsWorldScene& layer = simulation.layer();
  engine::PhysicsWorld& world = layer.getPhysicsWorld();
  const std::vector<BlockOutline> blocks = cuttableBlocks(layer);
  for (const auto& body : layer.sliceableBodies) body->removeFromWorld();
  std::vector<engine::Ref<engine::PhysicsBody>> rubble;
  for (const BlockOutline& block : blocks) {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (engine::Vec2 corner : block.corners) {
      left = std::min(left, corner.x), right = std::max(right, corner.x);
      bottom = std::min(bottom, corner.y), top = std::max(top, corner.y);
    }
    for (float x = left + kRubbleSize; x < right; x += 2 * kRubbleSize)
      for (float y = bottom + kRubbleSize; y < top; y += 2 * kRubbleSize) {
        engine::BodyDefinition definition;
        definition.position = {x, y};
        definition.material = {layer.blockDensity, layer.blockRestitution, layer.blockFriction};
        engine::BodyResult made = world.createCircle(kRubbleSize * 0.8f, definition);
        if (!made) continue;
        stage::classify(*made.body, stage::kSliceableCrushableBlock);
        const float side = rubble.size() % 2 ? 1.0f : -1.0f;
        made.body->setVelocity({side * throwSpeed * static_cast<float>(1 + rubble.size() % 3), throwSpeed});
        rubble.push_back(made.body);
      }
  }
  const std::int64_t until = simulation.frame() + kRubbleFrames;
  while (simulation.frame() < until) simulation.step();
  return enemiesReached(layer);
}

std::uint64_t reachedByCut(const DirectStage& stage, std::int64_t entry, const Candidate& cut) {
  StageSimulation simulation;
  std::string error;
  if (!simulation.open(stage, &error)) return 0;
  simulation.setPlan(withStroke(Plan{}, entry, cut));
  const std::int64_t until = entry + kRubbleFrames;
  while (simulation.frame() < until && !simulation.ended()) simulation.step();
  return enemiesReached(simulation.layer());
}

}  // namespace

std::vector<StageFact> unreachableEnemies(const DirectStage& stage) {
  const std::int64_t entry = entryFrame(stage);
  std::vector<engine::Vec2> where;
  {
    StageSimulation simulation;
    std::string error;
    if (!simulation.open(stage, &error)) return {};
    for (const auto& enemy : simulation.layer().enemies) where.push_back(enemy->getPosition());
  }
  // Reached by rubble, or by any one cut at the start.
  const std::vector<Candidate> cuts = spread(strokeCandidates(blocksAt(stage, Plan{}, entry), PlayArea{}), kReachCuts);
  const int jobs = static_cast<int>(std::size(kRubbleThrows) + cuts.size());
  const int workers = workerCount();
  const std::vector<std::string> texts = runInWorkers(workers, [&](int worker) {
    std::uint64_t reached = 0;
    for (int job = worker; job < jobs; job += workers)
      reached |= job < static_cast<int>(std::size(kRubbleThrows))
                     ? reachedByRubble(stage, entry, kRubbleThrows[job])
                     : reachedByCut(stage, entry, cuts[static_cast<std::size_t>(job) - std::size(kRubbleThrows)]);
    return std::to_string(reached);
  });
  std::uint64_t reached = 0;
  for (const std::string& text : texts) reached |= std::strtoull(text.c_str(), nullptr, 10);
  std::vector<StageFact> found;
  for (std::size_t k = 0; k < where.size() && k < 64; ++k) {
    if (reached & (std::uint64_t{1} << k)) continue;
    char line[200];
    std::snprintf(line, sizeof line,
                  "enemy %zu: no falling piece reaches it (neither the blocks cut to rubble nor any of %zu first cuts "
                  "touched it in %.0f s)",
                  k, cuts.size(), static_cast<double>(kRubbleFrames) / 60);
    found.push_back({where[k], line});
  }
  return found;
}

StageReport searchStage(const DirectStage& stage, const SearchSettings& settings) {
  StageReport report;
  {
    StageSimulation simulation;
    std::string error;
    if (!simulation.open(stage, &error)) return report;
    PhysicsWorldScene& layer = simulation.layer();
    report.enemies = layer.totalEnemies;
    report.cutLimit = layer.cutLimit;
    report.thresholds[0] = layer.starThreshold1;
    report.thresholds[1] = layer.starThreshold2;
    report.thresholds[2] = layer.starThreshold3;
  }
  report.beforeTouch = movesBeforeTouch(stage);
  report.entryFrame = entryFrame(stage);
  const int workers = workerCount();

  // Beam search: each round adds one stroke to the best plans so far.
  std::vector<Scored> beam{{Plan{}, Outcome{}}};
  std::vector<Scored> finalists;
  for (int cut = 1; cut <= report.cutLimit && !beam.empty(); ++cut) {
    const std::vector<Scored> states = beam;
    const std::vector<std::string> texts = runInWorkers(workers, [&](int worker) {
      std::string out;
      for (const Scored& state : states) {
        const std::int64_t frame = nextStrokeFrame(state.plan, state.outcome, report.entryFrame);
        const std::vector<Candidate> candidates =
            spread(strokeCandidates(blocksAt(stage, state.plan, frame), PlayArea{}),
                   static_cast<std::size_t>(settings.candidatesPerState));
        for (std::size_t i = static_cast<std::size_t>(worker); i < candidates.size(); i += static_cast<std::size_t>(workers)) {
          Plan plan = withStroke(state.plan, frame, candidates[i]);
          const Outcome outcome = StageSimulation::play(stage, plan, cut < report.cutLimit);
          out += encode(plan, outcome);
        }
      }
      return out;
    });
    std::vector<Scored> results = decode(texts);
    report.plansTried += static_cast<int>(results.size());
    // A stroke that cut nothing (its blocks moved away) adds nothing to a plan.
    std::erase_if(results, [cut](const Scored& r) { return r.outcome.cutsUsed < cut; });
    std::stable_sort(results.begin(), results.end(),
                     [](const Scored& a, const Scored& b) { return better(a.outcome, b.outcome); });
    for (const Scored& result : results)
      for (int stars = 1; stars <= result.outcome.stars && stars <= 3; ++stars)
        if (!report.fewestCuts[stars - 1]) report.fewestCuts[stars - 1] = result.outcome.cutsUsed;
    for (std::size_t i = 0; i < results.size() && static_cast<int>(i) < settings.finalistsPerRound; ++i)
      finalists.push_back(results[i]);
    // Plans with more cuts go on to be searched even after three stars: the
    // fewest cuts may only be had by luck, and a steadier plan may need one
    // cut more.
    // The next round goes on from the best plans that left the stage open.
    beam.clear();
    for (const Scored& result : results) {
      if (result.outcome.ended) continue;
      if (static_cast<int>(beam.size()) >= settings.beamWidth) break;
      beam.push_back(result);
    }
  }
  chooseBest(stage, settings, finalists, report);

  // Difficulty: plans of random strokes from the stage's first moment.
  const std::vector<Candidate> first = strokeCandidates(blocksAt(stage, Plan{}, report.entryFrame), PlayArea{});
  if (!first.empty()) {
    const std::vector<std::string> texts = runInWorkers(workers, [&](int worker) {
      std::string out;
      for (int sample = worker; sample < settings.sampledPlans; sample += workers) {
        std::mt19937 random(settings.seed * 7919u + static_cast<unsigned>(sample));
        Plan plan;
        for (int cut = 0; cut < report.cutLimit; ++cut) {
          const Candidate& pick = first[random() % first.size()];
          plan.strokes.push_back({report.entryFrame + cut * kSampleGap, pick.from, pick.to, kStrokeFrames});
        }
        out += encode(plan, StageSimulation::play(stage, plan, false));
      }
      return out;
    });
    const std::vector<Scored> samples = decode(texts);
    for (const Scored& sample : samples)
      for (int stars = 1; stars <= std::min(3, sample.outcome.stars); ++stars) report.reached[stars - 1] += 1;
    for (double& share : report.reached) share /= std::max<std::size_t>(1, samples.size());
    report.plansTried += static_cast<int>(samples.size());
  }

  return report;
}

}  // namespace solve
