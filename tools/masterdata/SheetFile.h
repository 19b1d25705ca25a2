#pragma once
// A sheet source: tab-separated text, one row a line, the first line that
// is not blank or a "#" comment names the columns.

#include <optional>
#include <string>
#include <vector>

struct SheetLine {
  int number = 0;  // line number in the file, from 1
  std::vector<std::string> cells;
};

struct SheetFile {
  std::vector<std::string> columns;
  std::vector<SheetLine> rows;
};

struct SheetReadResult {
  std::optional<SheetFile> sheet;
  std::string error;  // "line N: ..." or why the file could not be read
};

SheetReadResult readSheetFile(const std::string& path);
