#pragma once
// Per-frame updates and timed callbacks of nodes, counted in frames.
// A timer with interval I, delay D and repeat R first runs D frames after it
// was made (or I frames when D is 0, at least one frame), then every I
// frames (at least one), R + 1 times in all (R = -1: for ever). Paused nodes
// skip their frames; their timers resume where they stopped.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class FrameScheduler {
 public:
  static FrameScheduler& shared();

  void addUpdate(Node* target);
  void removeUpdate(const Node* target);

  void addTimer(Node* target, const std::string& key, std::function<void(float)> callback, float interval,
                int repeat, float delay);
  void removeTimer(const Node* target, const std::string& key);
  void removeTimersFor(const Node* target);
  bool hasTimer(const Node* target, const std::string& key) const;

  // Everything for one node (its destruction).
  void removeAllFor(const Node* target);

  // One frame: the updates in the order they were scheduled, then the timers.
  void tick();
  void clear();

 private:
  struct Timer {
    Node* target = nullptr;
    std::string key;
    std::function<void(float)> callback;
    int intervalFrames = 1;
    int runsLeft = 1;  // -1: for ever
    int framesUntilRun = 1;
    int framesSinceRun = 0;
    bool removed = false;
  };
  struct Update {
    Node* target = nullptr;
    bool removed = false;
  };
  void compact();

  std::vector<Update> updates_;
  std::vector<std::unique_ptr<Timer>> timers_;
  bool ticking_ = false;
};

}  // namespace engine
