#pragma once
// A stage's row as the stage table holds it after an import (id, level,
// cutLimit, crushRate2str, crushRate1str, mapData), made from the sources
// instead: from a row of a stage sheet (masterdata/sheets/stage.tsv, or a
// designer's small sheet in the same columns), or from plain values for a
// map that no sheet names yet.

#include <map>
#include <optional>
#include <string>
#include <vector>

struct StageRowValues {
  std::string level = "easy";
  int cutLimit = 3;
  int crushRate2 = 67;  // percent of the enemies for two stars
  int crushRate1 = 34;  // and for one
};

struct StageRowResult {
  std::optional<std::vector<std::string>> row;
  std::string mapFolder;  // the map's folder, where its tilesets are
  std::string error;      // why there is no row
};

// The sheet's row with that id (or its first row without one). `mapPath`,
// when given, is the map instead of the sheet's "map" column, which names
// a file relative to the sheet.
StageRowResult stageRowFromSheet(const std::string& sheetPath, std::optional<int> id, const std::string& mapPath = {});

StageRowResult stageRowFromValues(int id, const StageRowValues& values, const std::string& mapPath);

// The physics tuning sheet's one row by column name, as an import stores
// it; empty (and the reason in `error`) when the sheet can't be read.
std::map<std::string, float> physicsTuningFromSheet(const std::string& sheetPath, std::string* error);
