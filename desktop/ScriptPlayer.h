#pragma once
// Plays an input script through one finger, frame by frame. The host's
// mouse uses the same finger; the stage solver plays its plans through this
// player too, so a plan does on the host exactly what it did in the search.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "InputScript.h"
#include "engine/core/TouchDispatcher.h"

namespace host {

// One finger on the screen: a new press ends the one before.
class Finger {
 public:
  void down(engine::Vec2 at);
  void move(engine::Vec2 at);
  void up(engine::Vec2 at);
  bool pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
  engine::Touch touch_;
};

class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events = {}) : events_(std::move(events)) {}

  // Script frames count from `frame` on: 0 for a whole run, a stage's first
  // frame for a stage's plan. Until it is set nothing is played.
  void startAt(std::int64_t frame) {
    origin_ = frame;
    next_ = 0;
  }
  bool started() const { return origin_.has_value(); }

  // Plays every touch due by the frame loop's `frame`; the other events
  // (background, foreground, screenshot) go to `other`.
  void play(std::int64_t frame, const std::function<void(const ScriptEvent&)>& other = {});
  // The last event's frame on the script's own count; -1 for none.
  std::int64_t lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }
  Finger& finger() { return finger_; }

 private:
  std::vector<ScriptEvent> events_;
  std::size_t next_ = 0;
  std::optional<std::int64_t> origin_;
  Finger finger_;
};

}  // namespace host
