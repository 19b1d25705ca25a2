#include <cstdio>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "DesktopHost.h"
#include "HostOptions.h"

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
  // Until the game's start-up lands, the host plays the engine's own scene.
  return host::runDesktopHost(parsed.options, host::demo::createDemoApplication());
}
