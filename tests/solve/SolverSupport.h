#pragma once
// The solver's tests: the sheets' physics, a stage from a fixture map, and
// a host run of a plan with its trace's game facts.

#include <picojson.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "JsonLines.h"
#include "StageSheetRow.h"
#include "StageSimulation.h"

namespace solver_test {

inline std::string fixture(const std::string& name) {
  return std::string(CLEAVIX_SOURCE_DIR) + "/tests/solve/fixtures/" + name;
}

// A fixture map played as a designer's stage with the flags' defaults.
inline DirectStage fixtureStage(const std::string& name) {
  DirectStage stage;
  StageRowResult row = stageRowFromValues(0, StageRowValues{}, fixture(name));
  stage.row = std::move(row.row);
  stage.mapFolder = row.mapFolder;
  return stage;
}

// The trace's lines with that event.
inline std::vector<picojson::object> events(const std::string& tracePath, const std::string& name) {
  std::vector<picojson::object> found;
  for (picojson::object& line : test_support::jsonLines(tracePath))
    if (line.count("event") && line.at("event").to_str() == name) found.push_back(std::move(line));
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
