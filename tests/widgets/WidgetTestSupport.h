#pragma once
// Touches for the widget tests: a finger that goes down, moves and lifts in
// world design units, one frame apart.

#include <vector>

#include "EngineTestSupport.h"
#include "engine/ui/Widget.h"

namespace widget_test {

using engine::Vec2;

struct Finger {
  int id = 1;
  Vec2 start;
  Vec2 at;
  void down(Vec2 where) {
    start = at = where;
    send(engine::TouchPhase::Began);
  }
  void move(Vec2 where) {
    at = where;
    send(engine::TouchPhase::Moved);
  }
  void up() { send(engine::TouchPhase::Ended); }
  void cancel() { send(engine::TouchPhase::Cancelled); }
  void tap(Vec2 where) {
    down(where);
    up();
  }

 private:
  void send(engine::TouchPhase phase) {
    engine::Touch touch;
    touch.id = id;
    touch.location = touch.previousLocation = at;
    touch.startLocation = start;
    engine::TouchDispatcher::shared().dispatch(phase, touch);
  }
};

// What a widget's handler heard.
struct Heard {
  std::vector<engine::ui::TouchEventKind> kinds;
  std::vector<engine::ui::Widget*> senders;
  engine::ui::TouchHandler handler() {
    return [this](engine::ui::Widget* sender, engine::ui::TouchEventKind kind) {
      senders.push_back(sender);
      kinds.push_back(kind);
    };
  }
};

}  // namespace widget_test
