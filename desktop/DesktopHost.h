#pragma once
// Runs the game (or the demo) in a window or headless, feeds it the mouse or
// the input script, and takes the screenshots the script asks for.

#include <cstdint>
#include <functional>
#include <memory>

#include "HostOptions.h"
#include "engine/host/Application.h"

namespace host {

// Returns the process exit status: 0 after --frames or a normal end, the
// game's requested status, 2 for a bad command line or script.
// Runs before each frame's input; true means the script starts counting on
// this frame (a stage has just opened).
using BeforeFrame = std::function<bool(std::int64_t frame)>;

int runDesktopHost(const HostOptions& options, std::unique_ptr<engine::Application> application,
                   BeforeFrame beforeFrame = {});

}  // namespace host
