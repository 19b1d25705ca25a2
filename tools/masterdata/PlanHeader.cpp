/*
 * Turns a plan's results into one text line and reads that line back, so the format string and the
 * pattern must change together.
 */
#include "PlanHeader.h"

#include <cstdio>
#include <regex>

std::string formatPlanHeader(const PlanHeader& header) {
  char line[400];
  std::snprintf(line, sizeof line,
                "# cleavix-solve %s: %d stars, %d of %d defeated, %d cuts, result at stage frame %lld, robustness %d%%, "
                "seed %ld\n",
                header.stageName.c_str(), header.stars, header.defeated, header.enemies, header.cuts, header.resultFrame,
                header.robustness, header.seed);
  return line;
}

std::optional<PlanHeader> parsePlanHeader(const std::string& planText) {
  // The name group is greedy and may itself hold colons or spaces, since the fixed words after it
  // mark its end. Nothing anchors the end, so text after the seed is ignored.
  static const std::regex pattern(
      R"(^# cleavix-solve (.+): (\d) stars, (\d+) of (\d+) defeated, (\d+) cuts, result at stage frame (\d+), robustness (\d+)%, seed (\d+))");
  std::smatch match;
  // Without a newline, find gives npos and substr takes the whole text.
  const std::string firstLine = planText.substr(0, planText.find('\n'));
  if (!std::regex_search(firstLine, match, pattern)) return std::nullopt;
  PlanHeader header;
  header.stageName = match[1];
  header.stars = std::stoi(match[2]);
  header.defeated = std::stoi(match[3]);
  header.enemies = std::stoi(match[4]);
  header.cuts = std::stoi(match[5]);
  header.resultFrame = std::stoll(match[6]);
  header.robustness = std::stoi(match[7]);
  header.seed = std::stol(match[8]);
  return header;
}

std::optional<int> plannedStageNumber(const PlanHeader& header, bool* bonus) {
  static const std::regex pattern(R"(^(bonus )?stage (\d+)$)");
  std::smatch match;
  // "bonus stage 1" gives 1 and sets the flag; a map's path gives nothing and leaves the flag
  // untouched.
  if (!std::regex_match(header.stageName, match, pattern)) return std::nullopt;
  *bonus = match[1].matched;
  return std::stoi(match[2]);
}
