#pragma once
// Plays a layout file's timeline on a node tree.
//
// A TimelinePlayer is an action: node->runAction(player) binds it to the
// nodes below `node` (and `node` itself) that were built from the same
// layout file, matched by their keys; every node with a track's key is
// animated, so copies of a file's nodes move together. A player is made
// from the file with LayoutLoader::createTimeline and then told what to
// play; it can be told before or after it is run.
//
// Frames: play(start, end, loop) puts the tree at frame `start` at once;
// each frame of the loop (60 a second) then moves it on by one timeline
// frame (scaled by the file's frame rate). On reaching `end` the last-frame
// callback runs, once per pass: a single pass stops there, a loop goes on
// at `start` in the frame after, so one pass of a loop lasts
// end − start + 1 frames.
//
// A player stays on its node when it stops (so its current frame can be
// read, or it can be played again) until the node's actions are stopped.
// Only a playing player (or gotoFrameAndPause) changes the tree. Several
// players on one node stack: each sets the properties it animates in the
// order they were run, so where they overlap the newest wins every frame.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/RefCounted.h"
#include "engine/layout/TimelineData.h"

namespace engine {

class TimelinePlayer : public Action {
 public:
  explicit TimelinePlayer(std::shared_ptr<const TimelineData> data);
  static Ref<TimelinePlayer> create(std::shared_ptr<const TimelineData> data);

  void play(int startFrame, int endFrame, bool loop);
  // From startFrame to the timeline's last frame.
  void playFrom(int startFrame, bool loop);
  // False (and nothing changes) when the file has no animation of that name.
  bool playAnimation(std::string_view name, bool loop);
  void gotoFrameAndPause(int frame);
  void pause() { playing_ = false; }
  // Goes on from the current frame (not after a single pass has ended).
  void resume();

  bool isPlaying() const { return playing_; }
  bool isLooping() const { return loop_; }
  int getCurrentFrame() const { return frame_; }
  int getStartFrame() const { return start_; }
  int getEndFrame() const { return end_; }
  int getDuration() const { return data_->duration; }
  const std::vector<NamedAnimation>& getAnimations() const { return data_->animations; }
  const TimelineData& getData() const { return *data_; }

  // Runs each time the playing reaches its end frame.
  void setLastFrameCallback(std::function<void()> callback) { lastFrameCallback_ = std::move(callback); }
  void clearLastFrameCallback() { lastFrameCallback_ = nullptr; }

  // Action
  void startWithTarget(Node* target) override;
  void step() override;
  bool isDone() const override { return false; }
  void stop() override;

  // How many nodes the tracks found, and how many tracks found any (tests
  // and checks of layout files).
  std::size_t boundNodeCount() const;
  std::size_t boundTrackCount() const;

 private:
  struct Binding;
  void bind(Node& root);
  void apply(int frame);
  void reachedEnd();

  std::shared_ptr<const TimelineData> data_;
  std::vector<Binding> bindings_;
  std::function<void()> lastFrameCallback_;
  int start_ = 0, end_ = 0, frame_ = 0;
  int passTicks_ = 0;
  bool playing_ = false;
  bool loop_ = false;
  bool positioned_ = false;  // play or goto has chosen a frame
  bool passEnded_ = false;
};

}  // namespace engine
