#pragma once
// Builds the two documents that the master-data server serves from the
// sources (masterdata/: the sheets and the stage maps):
//   OUT/json/game-master.json     {"VERSION_SHEET": {"masterversion": [...], "subversion": [...]}}
//   OUT/json/setting-master.json  {"v_0": {"<table>": [rows...], ...}}
// Integer and real columns become JSON numbers, text columns strings; a
// stage's "map" column names its map file, whose whole text becomes
// "mapData".
//
// It refuses, naming the file and the reason: a sheet with a missing, an
// unknown or a mistyped column, a duplicate id, a stage whose map fails the
// designer's check, and a sub-version below the one already built in OUT.
// Nothing is written unless everything is good.
//
// masterdata/known-failing-stages.txt lists the stage maps that fail the
// check until they are redrawn, each with the reason: those are built and
// reported as known failing. A listed map that passes, or one that no sheet
// uses, is refused, so the list never outlives its stages.

#include <functional>
#include <string>
#include <vector>

#include "MapCheck.h"
#include <vector>

struct MasterDataBuildResult {
  bool ok = false;
  std::string error;  // "<file>: <reason>" when refused
  std::vector<std::string> notes;  // the checks' warnings and the known-failing stages, a line each
  int stages = 0;
  int bonusStages = 0;
};

// What a map does in play, the stage run by the game's own code; its
// errors count as the check's.
using PlayedMapCheck = std::function<std::vector<MapFinding>(const std::string& mapPath)>;

MasterDataBuildResult buildMasterData(const std::string& sourceDirectory, const std::string& outputDirectory,
                                      const PlayedMapCheck& played = {});
