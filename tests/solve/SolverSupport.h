#pragma once
// The solver's tests: the sheets' physics, a stage from a fixture map, and
// a host run of a plan with its trace's game facts.

#include <picojson.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "StageSheetRow.h"
#include "StageSimulation.h"

namespace solver_test {

inline std::string fixture(const std::string& name) {
  return std::string(CLEAVIX_SOURCE_DIR) + "/tests/solve/fixtures/" + name;
}

// A fixture map played as a designer's stage with the flags' defaults.
inline DirectStage fixtureStage(const std::string& name) {
  DirectStage stage;
  stage.row = stageRowFromValues(0, StageRowValues{}, fixture(name)).row;
  return stage;
}

// The trace's lines with that event.
inline std::vector<picojson::object> events(const std::string& tracePath, const std::string& name) {
  std::vector<picojson::object> found;
  const std::string text = test_support::readFile(tracePath);
  std::string::size_type start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    picojson::value line;
    if (picojson::parse(line, text.substr(start, end - start)).empty() && line.is<picojson::object>() &&
        line.get("event").to_str() == name)
      found.push_back(line.get<picojson::object>());
    start = end + 1;
  }
  return found;
}

inline long long number(const picojson::object& line, const std::string& key) {
  const auto found = line.find(key);
  return found != line.end() && found->second.is<double>() ? static_cast<long long>(found->second.get<double>()) : -1;
}

// The host, headless, on a fresh data directory, with the host flags given.
struct HostRun {
  test_support::ProcessResult process;
  std::string trace;
};

inline HostRun runHost(const test_support::TemporaryDirectory& folder, std::vector<std::string> flags,
                       const std::string& script, long long frames) {
  const std::string scriptPath = folder.file("plan.txt");
  test_support::writeFile(scriptPath, script);
  HostRun run;
  run.trace = folder.file("trace.jsonl");
  std::vector<std::string> command = {CLEAVIX_EXECUTABLE, "--headless", "--network", "on", "--data-dir",
                                      folder.file("data"), "--script", scriptPath, "--trace", run.trace,
                                      "--frames", std::to_string(frames)};
  command.insert(command.end(), flags.begin(), flags.end());
  run.process = test_support::runProcess(command, 120);
  return run;
}

}  // namespace solver_test
