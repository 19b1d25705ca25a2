/*
 * Reads a tab-separated sheet into memory, stopping at the first malformed row, so a caller gets
 * either the whole sheet or a reason.
 */
#include "SheetFile.h"

#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> cells;
  std::string::size_type start = 0;
  while (true) {
    auto tab = line.find('\t', start);
    // Empty cells are kept: "a", two tabs, "b" gives three cells, and a tab at the end adds an
    // empty last one.
    cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return cells;
    start = tab + 1;
  }
}

}  // namespace

SheetReadResult readSheetFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, "cannot be read"};
  SheetFile sheet;
  bool haveHeader = false;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so errors and rows carry the file's own
    // line numbers.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells = splitTabs(line);
    if (!haveHeader) {
      sheet.columns = std::move(cells);
      haveHeader = true;
      continue;
    }
    // Equal counts let callers use a column's position as an index into any row's cells.
    if (cells.size() != sheet.columns.size()) {
      std::ostringstream error;
      error << "line " << number << ": " << cells.size() << " cells, but the sheet has " << sheet.columns.size()
            << " columns";
      return {std::nullopt, error.str()};
    }
    sheet.rows.push_back({number, std::move(cells)});
  }
  if (!haveHeader) return {std::nullopt, "no column line"};
  return {std::move(sheet), ""};
}
