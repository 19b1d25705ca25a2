/*
 * Turns script events into touch dispatches: play walks the list from where it last stopped and
 * hands presses, moves and releases to one finger, which ignores moves and releases while nothing
 * is pressed.
 */
#include "ScriptPlayer.h"

namespace host {

void Finger::down(engine::Vec2 at) {
  // The old press ends at the new position, so two Began phases never follow each other without an
  // Ended.
  if (pressed_) up(at);
  pressed_ = true;
  touch_ = engine::Touch{0, at, at, at};
  engine::TouchDispatcher::shared().dispatch(engine::TouchPhase::Began, touch_);
}

void Finger::move(engine::Vec2 at) {
  if (!pressed_) return;
  touch_.previousLocation = touch_.location;
  touch_.location = at;
  engine::TouchDispatcher::shared().dispatch(engine::TouchPhase::Moved, touch_);
}

void Finger::up(engine::Vec2 at) {
  if (!pressed_) return;
  pressed_ = false;
  touch_.previousLocation = touch_.location;
  touch_.location = at;
  engine::TouchDispatcher::shared().dispatch(engine::TouchPhase::Ended, touch_);
}

void ScriptPlayer::play(std::int64_t frame, const std::function<void(const ScriptEvent&)>& other) {
  if (!origin_) return;
  // With origin 100, an event of frame 5 is due from frame 105. The loop stops at the first event
  // not yet due, so the list must be sorted by frame.
  while (next_ < events_.size() && events_[next_].frame + *origin_ <= frame) {
    const ScriptEvent& event = events_[next_++];
    using Kind = ScriptEvent::Kind;
    switch (event.kind) {
      case Kind::Down: finger_.down(event.location); break;
      case Kind::Move: finger_.move(event.location); break;
      case Kind::Up: finger_.up(event.location); break;
      default:
        if (other) other(event);
    }
  }
}

}  // namespace host
