#pragma once
// Runs the game (or the demo) in a window or headless, feeds it the mouse or
// the input script, and takes the screenshots the script asks for.

#include <memory>

#include "HostOptions.h"
#include "engine/host/Application.h"

namespace host {

// Returns the process exit status: 0 after --frames or a normal end, the
// game's requested status, 2 for a bad command line or script.
int runDesktopHost(const HostOptions& options, std::unique_ptr<engine::Application> application);

}  // namespace host
