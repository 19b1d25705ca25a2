#pragma once
// Files of one JSON object a line (the host's trace, the activity's
// records), read back for tests; lines that are not objects are skipped.

#include <picojson.h>

#include <string>
#include <vector>

#include "ChildProcess.h"

namespace test_support {

inline std::vector<picojson::object> jsonLines(const std::string& path) {
  std::vector<picojson::object> lines;
  const std::string text = readFile(path);
  std::string::size_type start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    picojson::value line;
    if (picojson::parse(line, text.substr(start, end - start)).empty() && line.is<picojson::object>())
      lines.push_back(line.get<picojson::object>());
    start = end + 1;
  }
  return lines;
}

}  // namespace test_support
