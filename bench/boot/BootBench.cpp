// A second start of the game up to its title, headless, against the least
// that such a start needs, measured on the same machine in the same run: a
// bare process start (/bin/true), the Java machine's start (in a child of
// this program, timed inside it), opening the database and reading its
// version row, and one loopback GET of the version document. Each iteration
// runs the game and every part once, in turns; the figure is the ratio of
// the medians (goal: at most 1.5).

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchFigure.h"
#include "DeploymentSettings.h"
#include "StaticDocumentServer.h"
#include "engine/jni/JavaVirtualMachine.h"
#include "platform/DesktopActivity.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Runs a program to its end, its output dropped; false when it failed.
bool run(const std::vector<std::string>& arguments, const std::string& output = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "cleavix-bench-boot-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

std::string self;
std::vector<double> gameTimes, processTimes, javaTimes, databaseTimes, getTimes;

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void SecondStartAgainstItsParts(benchmark::State& state) {
  Folder data;
  const std::string script = data.file("first-return.txt");
  std::ofstream(script) << "5 background\n6 foreground\n";
  // The installed game: a first start through its first return.
  if (!run({CLEAVIX_EXECUTABLE, "--headless", "--frames", "60", "--data-dir", data.path, "--script", script})) {
    state.SkipWithError("the first start failed");
    return;
  }
  StaticDocumentServer server;
  std::string error;
  if (!server.start(std::string(CLEAVIX_BINARY_DIR) + "/masterdata", 0, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string javaOutput = data.file("java.txt");
  for (auto _ : state) {
    // The title shows at frame 1 of a second start.
    auto start = Clock::now();
    if (!run({CLEAVIX_EXECUTABLE, "--headless", "--frames", "2", "--data-dir", data.path})) state.SkipWithError("start");
    gameTimes.push_back(secondsSince(start));

    start = Clock::now();
    run({"/bin/true"});
    processTimes.push_back(secondsSince(start));

    if (!run({self, "--start-java"}, javaOutput)) state.SkipWithError("the Java machine did not start");
    double javaSeconds = 0;
    if (std::FILE* in = std::fopen(javaOutput.c_str(), "r")) {
      if (std::fscanf(in, "%lf", &javaSeconds) != 1) javaSeconds = 0;
      std::fclose(in);
    }
    javaTimes.push_back(javaSeconds);

    start = Clock::now();
    sqlite3* connection = nullptr;
    sqlite3_open((data.path + "/cleavix.db").c_str(), &connection);
    sqlite3_key(connection, settings::DATABASE_KEY, static_cast<int>(std::strlen(settings::DATABASE_KEY)));
    sqlite3_exec(connection, "SELECT * FROM masterversion WHERE id = 1;", nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    databaseTimes.push_back(secondsSince(start));

    start = Clock::now();
    httplib::Client client("127.0.0.1", server.port());
    if (!client.Get("/json/game-master.json")) state.SkipWithError("the GET failed");
    getTimes.push_back(secondsSince(start));
  }
  state.counters["game_ms"] = median(gameTimes) * 1000;
  state.counters["java_ms"] = median(javaTimes) * 1000;
}
BENCHMARK(SecondStartAgainstItsParts)->Unit(benchmark::kMillisecond)->Iterations(15);

// The child's part: the machine started as the game starts it, the time
// printed.
int startJava() {
  DesktopActivitySettings settings;
  const auto start = Clock::now();
  std::string error;
  const bool started = startDesktopActivity(desktopActivityStartOptions(settings), &error);
  std::printf("%.6f\n", secondsSince(start));
  return started ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--start-java") return startJava();
  self = fs::canonical("/proc/self/exe").string();
  if (!bench::runBenchmarks(argc, argv)) return 1;
  const double parts = median(processTimes) + median(javaTimes) + median(databaseTimes) + median(getTimes);
  if (parts <= 0) return 1;
  std::printf("second start %.1f ms; process %.1f, Java %.1f, database %.1f, GET %.1f ms\n", median(gameTimes) * 1000,
              median(processTimes) * 1000, median(javaTimes) * 1000, median(databaseTimes) * 1000,
              median(getTimes) * 1000);
  bench::reportFigure("second start to the title / (process + Java machine + database + one GET)",
                      median(gameTimes) / parts, "ratio", bench::Goal::AtMost, 1.5);
  return 0;
}
