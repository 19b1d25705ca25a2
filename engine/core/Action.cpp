/*
 * Turns seconds into frames and drives a finite action: each step counts one frame, capped at the
 * length, and hands update() the progress reached.
 */
#include "engine/core/Action.h"

#include <algorithm>
#include <cmath>

namespace engine {

int framesFor(float seconds) {
  // Written as a negation so that NaN gives 0 too.
  if (!(seconds > 0)) return 0;
  return static_cast<int>(std::lround(seconds * kFramesPerSecond));
}

void FiniteAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  stepped_ = false;
}

void FiniteAction::step() {
  stepped_ = true;
  elapsed_ = std::min(elapsed_ + 1, frames_);
  advanceTo(elapsed_);
}

void FiniteAction::advanceTo(int frame) {
  update(frames_ == 0 ? 1.0f : std::min(1.0f, static_cast<float>(frame) / static_cast<float>(frames_)));
}

}  // namespace engine
