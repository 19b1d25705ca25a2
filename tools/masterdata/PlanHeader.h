#pragma once
// The first line of a stage's plan (stageNN.plan beside its map), where the
// solver writes what the plan reached, for the master-data build and the
// replay tests to read:
//   # cleavix-solve stage 4: 3 stars, 3 of 3 defeated, 2 cuts, result at
//   stage frame 406, robustness 78%, seed 1

#include <optional>
#include <string>

struct PlanHeader {
  std::string stageName;  // "stage 4", "bonus stage 1" or a map's path
  int stars = 0;
  int defeated = 0;
  int enemies = 0;
  int cuts = 0;
  long long resultFrame = 0;  // stage frame of the result
  int robustness = 0;         // percent
  long seed = 1;
};

std::string formatPlanHeader(const PlanHeader& header);
// Nothing when the text does not start with such a line.
std::optional<PlanHeader> parsePlanHeader(const std::string& planText);

// The stage number of "stage N" or "bonus stage N"; nothing for a map.
std::optional<int> plannedStageNumber(const PlanHeader& header, bool* bonus);

// Below this robustness a plan is luck.
inline constexpr int kLuckBelowPercent = 50;
