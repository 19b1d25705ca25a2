#pragma once
// The solver's search over stroke plans, and the figures it reports for a
// stage: the fewest cuts for each star count, how many sampled plans reach
// each (the stage's difficulty), how robust the best plan is, and what
// moves before the first touch.

#include <optional>
#include <string>
#include <vector>

#include "PlanHeader.h"
#include "StageSimulation.h"

namespace solve {

// Something the stage does by itself, where (design units, which are the
// map's points), and what it means.
struct StageFact {
  engine::Vec2 at;
  std::string what;
};

struct SearchSettings {
  int beamWidth = 8;
  int candidatesPerState = 80;
  int sampledPlans = 96;
  int variants = 40;
  // Best plans of each round kept for the final choice.
  int finalistsPerRound = 6;
  // Of those, how many of the most stars get their robustness measured.
  int robustnessChecks = 8;
  unsigned seed = 1;
};

struct StageReport {
  int enemies = 0;
  int cutLimit = 0;
  int thresholds[3] = {0, 0, 0};
  // Fewest cuts for 1, 2 and 3 stars; nothing when no plan reached them.
  std::optional<int> fewestCuts[3];
  // Share of sampled plans reaching at least 1, 2 and 3 stars.
  double reached[3] = {0, 0, 0};
  std::optional<Plan> best;
  Outcome bestOutcome;
  double robustness = 0;  // share of the best plan's variants with its stars
  // Defeats, stuns and moving bodies before the first touch.
  std::vector<StageFact> beforeTouch;
  std::int64_t entryFrame = 0;
  int plansTried = 0;
};


StageReport searchStage(const DirectStage& stage, const SearchSettings& settings);

// Defeats, stuns and bodies still moving after the entry freeze and 2 s
// more, with no touch.
std::vector<StageFact> movesBeforeTouch(const DirectStage& stage);

// Enemies that no falling piece can reach: with every block cut to rubble,
// none of it touches them.
std::vector<StageFact> unreachableEnemies(const DirectStage& stage);

}  // namespace solve
