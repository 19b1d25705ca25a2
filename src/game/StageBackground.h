#pragma once
// The level's background behind the stage and behind its pause menu: laid
// out for a 960 × 1704 screen, it is scaled up (never down) about the
// window's centre until it covers a taller or wider window too.

#include "engine/core/Node.h"

namespace stage_background {

// `holder` is centred on the window and holds `background` at its origin;
// the holder is scaled so that the background covers the whole window.
void coverWindow(engine::Node& holder, const engine::Node& background);

}  // namespace stage_background
