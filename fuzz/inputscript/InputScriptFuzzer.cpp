// Feeds arbitrary text to the host's input script reader. A script is
// either refused with "line N: ..." and no events, or read into events in
// frame order, each at a frame of its own line or later.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::ParsedScript parsed = host::parseInputScript(text);
  if (!parsed.error.empty()) {
    if (parsed.error.rfind("line ", 0) != 0 || !parsed.events.empty()) {
      std::fprintf(stderr, "a refused script: \"%s\" with %zu events\n", parsed.error.c_str(), parsed.events.size());
      std::abort();
    }
    return 0;
  }
  for (std::size_t i = 0; i < parsed.events.size(); ++i) {
    const host::ScriptEvent& event = parsed.events[i];
    if (event.frame < 0 || (i > 0 && event.frame < parsed.events[i - 1].frame)) {
      std::fprintf(stderr, "event %zu at frame %lld is out of order\n", i, static_cast<long long>(event.frame));
      std::abort();
    }
  }
  return 0;
}
