#pragma once
// The host's input script: what happens at which frame.
//
//   F down X Y | F move X Y | F up X Y      touches, in design units
//   F swipe X1 Y1 X2 Y2 D                   a straight stroke over D frames
//   F background | F foreground             the app leaves / comes back
//   F screenshot PATH                       the frame F as a PNG
//
// One command a line; "#" starts a comment; blank lines are fine. Frames go
// up to 1,000,000,000, a swipe lasts at most 3600 frames, and a script holds
// at most 1,000,000 events: other numbers make the line malformed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace host {

struct ScriptEvent {
  enum class Kind { Down, Move, Up, Background, Foreground, Screenshot };
  std::int64_t frame = 0;
  Kind kind = Kind::Down;
  engine::Vec2 location;
  std::string path;
};

struct ParsedScript {
  // Sorted by frame; events of one frame keep the file's order.
  std::vector<ScriptEvent> events;
  // Empty when the script is good; else "line N: what is wrong".
  std::string error;
};

ParsedScript parseInputScript(std::string_view text);

}  // namespace host
