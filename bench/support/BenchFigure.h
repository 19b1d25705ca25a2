#pragma once
// One figure of a benchmark, printed as a line that bench/run-all.sh
// gathers into its table:
//   figure<TAB>what<TAB>value<TAB>unit<TAB>comparison<TAB>goal
// The machines are shared and noisy: a figure that misses its goal is
// reported, never turned into a failure.

#include <benchmark/benchmark.h>

#include <cstdio>

namespace bench {

enum class Goal { AtMost, AtLeast };

inline void reportFigure(const char* what, double value, const char* unit, Goal goal, double target) {
  std::printf("figure\t%s\t%.3f\t%s\t%s\t%.3f\n", what, value, unit, goal == Goal::AtMost ? "<=" : ">=", target);
  std::fflush(stdout);
}

// Runs the benchmarks that the command line selects; false on an unknown
// argument.
inline bool runBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

}  // namespace bench
