#pragma once
// The game as the desktop hosts it: before GameApplication launches, the
// Java activity starts in the embedded machine (with the data directory,
// the network answer and the window size), sound goes to the mixer or,
// headless, to the silent backend, and the master data comes from
// --master-url or, without it, from a loopback server inside the host that
// serves the master data the build made.

#include <memory>

#include "HostOptions.h"
#include "engine/host/Application.h"

namespace host {

std::unique_ptr<engine::Application> createGameApplication(const HostOptions& options);

}  // namespace host
