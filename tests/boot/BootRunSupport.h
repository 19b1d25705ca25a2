#pragma once
// Whole runs of the real `cleavix` binary, headless, over a data directory
// that the test's table objects read back (TestDatabase makes it the
// writable directory).

#include <picojson.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "JsonLines.h"
#include "TestDatabase.h"

namespace boot_test {

struct RunOptions {
  std::string masterUrl;
  std::string network = "on";
  std::string script;  // the input script's text
  int frames = 200;
  std::vector<std::string> environment;
};

struct GameRun {
  test_support::ProcessResult process;
  std::vector<picojson::object> trace;
  std::vector<std::string> scenes;  // names, in order
};

using test_support::jsonLines;

inline std::string builtDocument(const char* name) {
  return test_support::readFile(std::string(CLEAVIX_BINARY_DIR) + "/masterdata/json/" + name);
}

// A first start as a player makes it: the app goes to the background and
// comes back, which starts the loading flow.
inline constexpr const char* kFirstReturn = "5 background\n6 foreground\n";

class BootRunTest : public db_test::TestDatabase {
 public:
  GameRun runGame(const RunOptions& options) {
    const std::string script = scratch_.file("script-" + std::to_string(runs_) + ".txt");
    const std::string trace = scratch_.file("trace-" + std::to_string(runs_) + ".jsonl");
    ++runs_;
    test_support::writeFile(script, options.script);
    std::vector<std::string> command = {CLEAVIX_EXECUTABLE, "--headless",  "--frames",   std::to_string(options.frames),
                                        "--data-dir",       folder,        "--network",  options.network,
                                        "--script",         script,        "--trace",    trace,
                                        "--seed",           "7"};
    if (!options.masterUrl.empty()) {
      command.push_back("--master-url");
      command.push_back(options.masterUrl);
    }
    GameRun run;
    run.process = test_support::runProcess(command, 60, options.environment);
    run.trace = jsonLines(trace);
    for (const picojson::object& line : run.trace)
      if (line.at("event").get<std::string>() == "scene") run.scenes.push_back(line.at("name").get<std::string>());
    return run;
  }

  std::vector<picojson::object> activityRecords(const std::string& file) { return jsonLines(folder + "/" + file); }

 protected:
  test_support::TemporaryDirectory scratch_;
  int runs_ = 0;
};

using Scenes = std::vector<std::string>;

// The program started without waiting for it, its standard error dropped.
inline pid_t startInBackground(const std::vector<std::string>& arguments) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// Its wait status once it has ended within `limit`; else it is killed and
// nothing is returned.
inline std::optional<int> waitForExit(pid_t child, std::chrono::milliseconds limit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < giveUp) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return std::nullopt;
}

// Waits until the run's trace shows the scene `name`.
inline bool waitForScene(const std::string& trace, const std::string& name, std::chrono::milliseconds limit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < giveUp) {
    for (const picojson::object& line : jsonLines(trace))
      if (line.at("event").get<std::string>() == "scene" && line.at("name").get<std::string>() == name) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace boot_test
