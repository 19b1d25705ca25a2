#pragma once
// The game's design resolution: 960 units across, and as tall as the
// screen's shape asks, but never less than 1.5 times the width.

#include "engine/core/Geometry.h"

engine::Size designSizeForScreen(int widthPixels, int heightPixels);
