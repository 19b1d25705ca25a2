#pragma once
// What the shipped master sheets hold, so that tests of the real master data
// follow the content instead of copying its numbers.

#include <cctype>
#include <fstream>
#include <string>

namespace test_support {

// The rows of masterdata/sheets/NAME.tsv (those that start with an id).
inline int shippedSheetRows(const std::string& name) {
  std::ifstream sheet(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/sheets/" + name + ".tsv");
  int rows = 0;
  for (std::string line; std::getline(sheet, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) ++rows;
  return rows;
}

}  // namespace test_support
