#pragma once
// Actions change a node over a number of frames. Time is counted in whole
// frames of the fixed 60 Hz loop, so a duration in seconds becomes
// round(seconds × 60) frames and two runs of the same input agree exactly.
//
// An action that runs on a node is stepped once per frame, starting with the
// frame after runAction; a finite action of N frames has reached its end
// state after N steps (an instant action, N = 0, acts on its first step).

#include <functional>

#include "engine/core/RefCounted.h"

namespace engine {

class Node;

inline constexpr int kFramesPerSecond = 60;
inline constexpr float kFrameSeconds = 1.0f / kFramesPerSecond;
int framesFor(float seconds);

class Action : public RefCounted {
 public:
  virtual void startWithTarget(Node* target) { target_ = target; }
  // One frame.
  virtual void step() = 0;
  virtual bool isDone() const = 0;
  // Called once when the action leaves its node (finished or stopped).
  virtual void stop() { target_ = nullptr; }

  Node* getTarget() const { return target_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

 protected:
  Node* target_ = nullptr;

 private:
  int tag_ = -1;
};

// An action with a known length in frames; sequences, spawns and repeats are
// built from these.
class FiniteAction : public Action {
 public:
  explicit FiniteAction(int frames) : frames_(frames < 0 ? 0 : frames) {}
  int frames() const { return frames_; }

  void startWithTarget(Node* target) override;
  void step() override;
  bool isDone() const override { return elapsed_ >= frames_ && stepped_; }

  // Puts the target into the state of `frame` frames after the start
  // (0 ≤ frame ≤ frames()). Leaf tweens implement update() instead.
  virtual void advanceTo(int frame);
  // progress in [0, 1].
  virtual void update(float /*progress*/) {}

 protected:
  int elapsed() const { return elapsed_; }

 private:
  int frames_;
  int elapsed_ = 0;
  bool stepped_ = false;
};

}  // namespace engine
