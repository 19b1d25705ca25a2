#pragma once
// The fixed 60 Hz frame loop. One frame: tasks posted to the main thread,
// then (unless the loop is stopped) the actions, the scheduler and the scene
// changes, then the drawing. The frame counter is the clock: it counts
// every frame the host runs, also while the game's loop is stopped.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class FrameLoop {
 public:
  static FrameLoop& shared();

  // The game stops the loop in the background and starts it on return.
  void stopAnimation() { stopped_ = true; }
  void startAnimation() { stopped_ = false; }
  bool isAnimationStopped() const { return stopped_; }

  // Ends the program after the current frame with this status.
  void requestExit(int status);
  std::optional<int> exitRequest() const { return exitStatus_; }

  std::int64_t frame() const { return frame_; }
  // Runs frame number frame() and advances the counter. Draws only when a
  // graphics device is open and `draw` is set (a headless run draws just
  // the frames it saves; the game's state never depends on drawing).
  void runFrame(bool draw = true);
  // The drawing part alone (the host calls it again for a screenshot taken
  // between frames; tests call it).
  void drawFrame();

  // Nodes drawn above every scene, outside the scene tree (the desktop's
  // ad placeholders): they enter at once, run their actions, and are never
  // searched or touched through a scene.
  void addOverlay(Ref<Node> overlay);
  // Called once per frame after the scene changes, while the loop runs.
  void addFrameTask(std::function<void()> task);

  void reset();

 private:
  std::vector<Ref<Node>> overlays_;
  std::vector<std::function<void()>> frameTasks_;
  std::int64_t frame_ = 0;
  bool stopped_ = false;
  std::optional<int> exitStatus_;
};

// The game's random seed: the host's --seed when given, else the clock.
void setFixedRandomSeed(long seed);
long randomSeedFromClock();

}  // namespace engine
