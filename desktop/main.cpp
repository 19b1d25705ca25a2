/*
 * Parses the command line and picks what the desktop host runs: the demo, or the game with a stage
 * launcher hooked in before each frame. Bad options print the usage to stderr and return 2; a help
 * request prints it to stdout and returns 0.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "DesktopHost.h"
#include "GameHost.h"
#include "HostOptions.h"
#include "StageLauncher.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const host::ParsedOptions parsed = host::parseHostOptions(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "cleavix: %s\n%s", parsed.error.c_str(), host::hostUsage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(host::hostUsage().c_str(), stdout);
    return 0;
  }
  if (parsed.options.demo) return host::runDesktopHost(parsed.options, host::demo::createDemoApplication());
  // The launcher refers to parsed.options and the callback refers to the launcher, so both locals
  // must outlive the run.
  host::StageLauncher stages(parsed.options);
  return host::runDesktopHost(parsed.options, host::createGameApplication(parsed.options),
                              [&stages](std::int64_t frame) { return stages.beforeFrame(frame); });
}
