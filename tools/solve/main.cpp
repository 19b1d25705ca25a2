// cleavix-solve: searches stroke plans for a stage on the game's own code
// and prints the stage's figures and its best plan as a host script.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "PlanHeader.h"
#include "PlanSearch.h"
#include "ScratchDataFolder.h"
#include "StageSheetRow.h"
#include "engine/core/Log.h"
#include "engine/files/FileLocator.h"

namespace {

// Turns the command line into one stage to solve, either a numbered row of a sheet or a map file
// with values given as options, then plays a given plan on it or searches for one. main parses the
// arguments, fills the stage's row, loads the physics figures and prepares the simulation, in that
// order, since both playing and searching come after that setup. Results go to stdout and errors
// to stderr. The exit code is 2 for bad usage, 1 for a failure or no result, and 0 otherwise.
const char* kUsage =
    "usage: cleavix-solve STAGE | --bonus STAGE | MAP.tmx [options]\n"
    "  --masterdata DIR   the sources (default: the project's masterdata/)\n"
    "  --resources DIR    the resource folder (default: the build's)\n"
    "  --plan FILE        write the best plan there as a host script\n"
    "  --seed N           the game's random seed (default 1)\n"
    "  --level L --cut-limit N --star-rates R2,R1   a map's row (easy, 3, 67,34)\n"
    "  --quick            a smaller search (fewer candidates, samples and variants)\n"
    "  --replay PLAN      play that plan instead of searching, and print its outcome\n";

// What the options left out fall back to. The masterdata default joins two adjacent string
// literals, so CLEAVIX_SOURCE_DIR has to expand to a quoted literal. `bonus` matters only when the
// target is a number.
struct Arguments {
  std::string target;
  bool bonus = false;
  std::string masterdata = CLEAVIX_SOURCE_DIR "/masterdata";
  std::string resources = CLEAVIX_DEFAULT_RESOURCE_DIR;
  std::string planFile;
  std::string replayFile;
  long seed = 1;
  bool quick = false;
  StageRowValues values;
};

// Options and the target may come in any order. The first argument without a leading dash becomes
// the target; a second one, an unknown option or a missing value returns false, and main prints
// the usage.
bool parse(int argc, char** argv, Arguments& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Takes the following argument as the option's value and moves `i` past it, so the loop
    // doesn't read it again as an option or the target.
    const auto next = [&](std::string& value) {
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    std::string text;
    if (flag == "--bonus") out.bonus = true;
    else if (flag == "--quick") out.quick = true;
    else if (flag == "--masterdata") { if (!next(out.masterdata)) return false; }
    else if (flag == "--resources") { if (!next(out.resources)) return false; }
    else if (flag == "--plan") { if (!next(out.planFile)) return false; }
    else if (flag == "--replay") { if (!next(out.replayFile)) return false; }
    else if (flag == "--level") { if (!next(out.values.level)) return false; }
    else if (flag == "--seed") { if (!next(text)) return false; out.seed = std::atol(text.c_str()); }
    else if (flag == "--cut-limit") { if (!next(text)) return false; out.values.cutLimit = std::atoi(text.c_str()); }
    else if (flag == "--star-rates") {
      // The rate for two stars comes first: "67,34" sets crushRate2 to 67 and crushRate1 to 34. A
      // lone "67" fills only one number and is refused.
      if (!next(text) || std::sscanf(text.c_str(), "%d,%d", &out.values.crushRate2, &out.values.crushRate1) != 2) return false;
    } else if (!flag.empty() && flag[0] != '-' && out.target.empty()) out.target = flag;
    else return false;
  }
  return !out.target.empty();
}

// Digits only, and at least one: "12" is a stage number, while "12.tmx" and "-3" are not. main
// relies on this to tell a sheet's stage from a map's path.
bool isNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string cutsText(const std::optional<int>& cuts) { return cuts ? std::to_string(*cuts) : "not reached"; }

std::string outcomeText(const solve::Outcome& outcome) {
  char text[200];
  std::snprintf(text, sizeof text, "%d stars, %d of %d defeated, %d cuts, %s at stage frame %lld", outcome.stars,
                outcome.defeated, outcome.enemies, outcome.cutsUsed, outcome.ended ? "result" : "no result",
                static_cast<long long>(outcome.endFrame));
  return text;
}

// Exit code 0 means the plan brought the stage to a result, however few stars it earned.
int replay(const DirectStage& stage, const std::string& planFile) {
  const std::optional<std::string> text = engine::readWholeFile(planFile);
  // Stays as the message when the file can't be read, because planFromScript, which gets `error`
  // to fill, is then never called.
  std::string error = "cannot be read";
  std::optional<solve::Plan> plan = text ? solve::planFromScript(*text, &error) : std::nullopt;
  if (!plan) {
    std::fprintf(stderr, "cleavix-solve: %s: %s\n", planFile.c_str(), error.c_str());
    return 1;
  }
  const solve::Outcome outcome = solve::StageSimulation::play(stage, *plan, false);
  std::printf("%s\n", outcomeText(outcome).c_str());
  return outcome.ended ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!parse(argc, argv, arguments)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  DirectStage stage;
  StageRowResult row;
  if (isNumber(arguments.target)) {
    stage.stage = std::atoi(arguments.target.c_str());
    stage.bonus = arguments.bonus;
    row = stageRowFromSheet(arguments.masterdata + (stage.bonus ? "/sheets/reviewstage.tsv" : "/sheets/stage.tsv"),
                            stage.stage);
  } else {
    // A map has no row in the sheets, so its row is built from the option values, under stage
    // number 0.
    row = stageRowFromValues(0, arguments.values, arguments.target);
  }
  if (!row.row) {
    std::fprintf(stderr, "cleavix-solve: %s\n", row.error.c_str());
    return 1;
  }
  stage.row = row.row;
  // A map of the sheets reads as in play; a designer's map from its folder.
  if (!isNumber(arguments.target)) stage.mapFolder = row.mapFolder;
  std::string error;
  solve::SimulationSettings settings;
  settings.resourceDirectory = arguments.resources;
  settings.seed = arguments.seed;
  settings.physics = physicsTuningFromSheet(arguments.masterdata + "/sheets/physicssetting.tsv", &error);
  // A failed load shows only in `error`, so this check has to come before the settings are used.
  if (!error.empty()) {
    std::fprintf(stderr, "cleavix-solve: %s\n", error.c_str());
    return 1;
  }
  // Without a graphics device every picture logs that it can't load: noise here.
  engine::LogCapture quiet;
  // A named local, so it lasts until main returns, through the preparation and every plan played
  // after it.
  const solve::ScratchDataFolder scratch;
  solve::prepareSimulation(settings);

  if (!arguments.replayFile.empty()) return replay(stage, arguments.replayFile);

  solve::SearchSettings search;
  search.seed = static_cast<unsigned>(arguments.seed);
  if (arguments.quick) {
    // The last two counts are also what the percentages below are taken from, so a quick run is
    // coarser: one plan in 48 is about 2%, one variant in 20 is 5%.
    search.beamWidth = 4;
    search.candidatesPerState = 40;
    search.sampledPlans = 48;
    search.variants = 20;
  }
  const solve::StageReport report = solve::searchStage(stage, search);
  const std::string name = isNumber(arguments.target)
                               ? std::string(stage.bonus ? "bonus stage " : "stage ") + arguments.target
                               : arguments.target;
  std::printf("%s: %d enemies, %d cuts; stars at %d, %d and %d defeated\n", name.c_str(), report.enemies,
              report.cutLimit, report.thresholds[0], report.thresholds[1], report.thresholds[2]);
  std::printf("fewest cuts: 1 star %s, 2 stars %s, 3 stars %s\n", cutsText(report.fewestCuts[0]).c_str(),
              cutsText(report.fewestCuts[1]).c_str(), cutsText(report.fewestCuts[2]).c_str());
  // `reached` holds fractions by star count, index 0 for one star: 12 of 48 plans is 0.25, printed
  // as 25%.
  std::printf("difficulty: %.0f%% / %.0f%% / %.0f%% of %d sampled plans reach 1 / 2 / 3 stars\n",
              report.reached[0] * 100, report.reached[1] * 100, report.reached[2] * 100, search.sampledPlans);
  if (report.best) {
    std::printf("best plan: %d stars, %d of %d defeated, %d cuts, result at stage frame %lld%s\n",
                report.bestOutcome.stars, report.bestOutcome.defeated, report.bestOutcome.enemies,
                report.bestOutcome.cutsUsed, static_cast<long long>(report.bestOutcome.endFrame),
                report.bestOutcome.ended ? "" : " (no result: the stage stays open)");
    // The luck mark compares the unrounded percentage, so a figure just under the limit can print
    // as the limit and still be marked.
    std::printf("robustness: %.0f%% of %d variants reach the same stars%s\n", report.robustness * 100, search.variants,
                report.robustness * 100 < kLuckBelowPercent ? " (luck)" : "");
  } else {
    std::printf("best plan: none found\n");
  }
  if (report.beforeTouch.empty()) std::printf("before the first touch: nothing moves\n");
  for (const solve::StageFact& fact : report.beforeTouch)
    std::printf("before the first touch: %s, at (%.0f, %.0f)\n", fact.what.c_str(), fact.at.x, fact.at.y);
  std::printf("%d plans played\n", report.plansTried);
  // The figures above are printed even without a plan; the header and script below need one, and
  // the plan file is left untouched.
  if (!report.best) return 1;

  PlanHeader header;
  header.stageName = name;
  header.stars = report.bestOutcome.stars;
  header.defeated = report.bestOutcome.defeated;
  header.enemies = report.bestOutcome.enemies;
  header.cuts = report.bestOutcome.cutsUsed;
  header.resultFrame = report.bestOutcome.endFrame;
  // Adding a half before the cast rounds to the nearest percent: 0.876 gives 88.1, cut to 88.
  header.robustness = static_cast<int>(report.robustness * 100 + 0.5);
  header.seed = arguments.seed;
  const std::string plan = formatPlanHeader(header) + solve::planScript(*report.best);
  std::printf("\n%s", plan.c_str());
  if (!arguments.planFile.empty()) {
    // Binary mode keeps the line ends as they are in `plan`. A failed open also leaves the stream
    // in a failed state, so the one check after writing covers it.
    std::ofstream out(arguments.planFile, std::ios::binary);
    out << plan;
    if (!out) {
      std::fprintf(stderr, "cleavix-solve: cannot write %s\n", arguments.planFile.c_str());
      return 1;
    }
  }
  return 0;
}
