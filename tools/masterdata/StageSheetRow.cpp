/*
 * Assembles a stage's cells from plain values or from a sheet row, and both ways end in withMap,
 * which appends the map's text as the last cell. The cells carry no names, so their order is the
 * contract with whoever reads the row. Physics tuning takes a separate path, from the sheet's
 * first row to numbers keyed by column name.
 */
#include "StageSheetRow.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "SheetFile.h"
#include "engine/files/FileLocator.h"

namespace {

StageRowResult withMap(std::vector<std::string> cells, const std::string& mapPath) {
  std::optional<std::string> text = engine::readWholeFile(mapPath);
  if (!text) return {std::nullopt, "", mapPath + ": the map cannot be read"};
  cells.push_back(std::move(*text));
  // A bare file name has no parent path, so its folder becomes the current one.
  const std::string folder = std::filesystem::path(mapPath).parent_path().string();
  return {std::move(cells), folder.empty() ? "." : folder, ""};
}

}  // namespace

StageRowResult stageRowFromValues(int id, const StageRowValues& values, const std::string& mapPath) {
  // The two-star rate goes before the one-star rate, the same order as in stageRowFromSheet.
  return withMap({std::to_string(id), values.level, std::to_string(values.cutLimit), std::to_string(values.crushRate2),
                  std::to_string(values.crushRate1)},
                 mapPath);
}

StageRowResult stageRowFromSheet(const std::string& sheetPath, std::optional<int> id, const std::string& mapPath) {
  SheetReadResult read = readSheetFile(sheetPath);
  if (!read.sheet) return {std::nullopt, "", sheetPath + ": " + read.error};
  const SheetFile& sheet = *read.sheet;
  const auto column = [&](const std::string& name) -> int {
    const auto found = std::find(sheet.columns.begin(), sheet.columns.end(), name);
    return found == sheet.columns.end() ? -1 : static_cast<int>(found - sheet.columns.begin());
  };
  const int idColumn = column("id");
  const SheetLine* chosen = nullptr;
  for (const SheetLine& line : sheet.rows) {
    // Ids are compared as text, so a cell "04" does not match 4. The first match wins, and without
    // an id the first row does.
    if (!id || (idColumn >= 0 && line.cells[idColumn] == std::to_string(*id))) {
      chosen = &line;
      break;
    }
  }
  if (!chosen) return {std::nullopt, "", sheetPath + ": no row" + (id ? " with id " + std::to_string(*id) : "")};
  // The requested id comes first, then the sheet's own, then "0" for a sheet without an id column.
  std::vector<std::string> cells{id ? std::to_string(*id) : idColumn >= 0 ? chosen->cells[idColumn] : "0"};
  for (const char* name : {"level", "cutLimit", "crushRate2str", "crushRate1str"}) {
    const int at = column(name);
    if (at < 0) return {std::nullopt, "", sheetPath + ": no column " + name};
    cells.push_back(chosen->cells[at]);
  }
  std::string map = mapPath;
  if (map.empty()) {
    const int at = column("map");
    if (at < 0) return {std::nullopt, "", sheetPath + ": no map column, and no map given"};
    // For "sheets/stage.tsv" and a cell "../maps/a.tmx" this gives "sheets/../maps/a.tmx"; an
    // absolute path in the cell replaces the sheet's folder.
    map = (std::filesystem::path(sheetPath).parent_path() / chosen->cells[at]).string();
  }
  return withMap(std::move(cells), map);
}

std::map<std::string, float> physicsTuningFromSheet(const std::string& sheetPath, std::string* error) {
  std::map<std::string, float> physics;
  const SheetReadResult read = readSheetFile(sheetPath);
  if (!read.sheet || read.sheet->rows.empty()) {
    *error = sheetPath + ": " + (read.sheet ? std::string("no row") : read.error);
    return physics;
  }
  const SheetLine& row = read.sheet->rows.front();
  // strtof reads a leading number and gives 0 for a cell that has none.
  for (std::size_t i = 0; i < read.sheet->columns.size(); ++i)
    if (read.sheet->columns[i] != "id") physics[read.sheet->columns[i]] = std::strtof(row.cells[i].c_str(), nullptr);
  return physics;
}
