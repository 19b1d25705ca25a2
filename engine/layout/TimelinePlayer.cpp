/*
 * Plays timeline data on a node tree. startWithTarget matches tracks to nodes by key and keeps the
 * matches as bindings; play, gotoFrameAndPause and step then set frame_ and call apply, which
 * samples the tracks and writes to the bound nodes. Playing may begin before there is a target:
 * positioned_ records that a frame was chosen, and startWithTarget applies it once the nodes are
 * bound.
 */
#include "engine/layout/TimelinePlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/layout/LayoutNodeKey.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace engine {

// Ties one track to the nodes that carry its key. The track pointer is into data_, which the
// player shares ownership of; the nodes are held weakly, so they may go away during playback.
struct TimelinePlayer::Binding {
  const NodeTrack* track = nullptr;
  std::vector<WeakRef<Node>> nodes;
  // The image last applied, kept so that apply doesn't load the same one again at every step.
  std::string shownImage;
};

namespace {

void showImage(Node& node, const std::string& image) {
  if (auto* view = dynamic_cast<ui::ImageView*>(&node)) {
    view->loadTexture(image);
  } else if (auto* button = dynamic_cast<ui::Button*>(&node)) {
    button->loadTextureNormal(image);
  } else if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
    // If the texture can't be loaded, the sprite keeps its current one.
    if (Ref<Texture> texture = TextureStore::shared().load(image)) sprite->setTexture(std::move(texture));
  }
}

// Visits the whole tree, the root included. Nodes of other nested files are passed over, but the
// search still goes on below them.
void collectKeyed(Node& node, const std::string& file, std::vector<std::pair<int, Node*>>& out) {
  if (const auto* key = node.findComponent<LayoutNodeKey>(); key && key->file() == file)
    out.emplace_back(key->key(), &node);
  for (const Ref<Node>& child : node.getChildren()) collectKeyed(*child, file, out);
}

}  // namespace

// Null data becomes an empty timeline, so the other methods can use data_ without a check.
TimelinePlayer::TimelinePlayer(std::shared_ptr<const TimelineData> data)
    : data_(data ? std::move(data) : std::make_shared<TimelineData>()) {}

Ref<TimelinePlayer> TimelinePlayer::create(std::shared_ptr<const TimelineData> data) {
  return make<TimelinePlayer>(std::move(data));
}

void TimelinePlayer::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  bindings_.clear();
  if (!target) return;
  bind(*target);
  if (positioned_) apply(frame_);
}

void TimelinePlayer::bind(Node& root) {
  std::vector<std::pair<int, Node*>> keyed;
  collectKeyed(root, data_->sourceFile, keyed);
  for (const NodeTrack& track : data_->tracks) {
    Binding binding;
    binding.track = &track;
    // Nodes that share a key all follow the track. A track that matches no node is dropped and
    // doesn't count in boundTrackCount.
    for (const auto& [key, node] : keyed)
      if (key == track.nodeKey) binding.nodes.emplace_back(node);
    if (!binding.nodes.empty()) bindings_.push_back(std::move(binding));
  }
}

std::size_t TimelinePlayer::boundNodeCount() const {
  std::size_t count = 0;
  for (const Binding& binding : bindings_) count += binding.nodes.size();
  return count;
}

std::size_t TimelinePlayer::boundTrackCount() const { return bindings_.size(); }

// Leaves frame_ and positioned_ alone, so a new target is put at the same frame.
void TimelinePlayer::stop() {
  bindings_.clear();
  playing_ = false;
  Action::stop();
}

void TimelinePlayer::play(int startFrame, int endFrame, bool loop) {
  start_ = std::clamp(startFrame, 0, kMaxTimelineFrame);
  // Never before start_: play(30, 10, false) gives the single frame 30.
  end_ = std::clamp(endFrame, start_, kMaxTimelineFrame);
  loop_ = loop;
  frame_ = start_;
  passTicks_ = 0;
  playing_ = true;
  positioned_ = true;
  passEnded_ = false;
  // Shows the start frame at once instead of at the next step.
  apply(frame_);
}

void TimelinePlayer::playFrom(int startFrame, bool loop) { play(startFrame, data_->duration, loop); }

bool TimelinePlayer::playAnimation(std::string_view name, bool loop) {
  const NamedAnimation* animation = data_->findAnimation(name);
  if (!animation) return false;
  play(animation->start, animation->end, loop);
  return true;
}

void TimelinePlayer::gotoFrameAndPause(int frame) {
  frame_ = std::clamp(frame, 0, kMaxTimelineFrame);
  playing_ = false;
  positioned_ = true;
  passEnded_ = false;
  apply(frame_);
}

void TimelinePlayer::resume() {
  // Nothing to resume before a frame was chosen, or after a pass ran to its end without looping.
  if (!positioned_ || passEnded_) return;
  if (frame_ < start_ || frame_ > end_) {
    // Paused outside the last range: go on to the end of the timeline.
    start_ = frame_;
    end_ = std::max(frame_, data_->duration);
    loop_ = false;
  }
  // The reverse of the formula in step. Rounding down loses less than one tick and step adds a
  // whole one, so the frame doesn't jump back.
  passTicks_ = static_cast<int>(static_cast<long long>(frame_ - start_) * kFramesPerSecond / data_->frameRate);
  playing_ = true;
}

void TimelinePlayer::step() {
  if (!playing_) return;
  if (frame_ < end_) {
    ++passTicks_;
    // Computed from the ticks of the whole pass, so rounding errors don't add up. At 24 frames
    // and, say, 60 steps per second, ticks 1 to 5 advance by 0, 0, 1, 1 and 2 frames.
    const long long advanced = static_cast<long long>(passTicks_) * data_->frameRate / kFramesPerSecond;
    frame_ = static_cast<int>(std::min<long long>(end_, start_ + advanced));
    apply(frame_);
  } else if (loop_) {
    // A loop returns to the start one step after the end frame was shown, so both are seen.
    passTicks_ = 0;
    frame_ = start_;
    apply(frame_);
  }
  // Comes last because the callback may call play or stop, which change the state used above. A
  // looping range of one frame reaches its end at every step.
  if (frame_ >= end_) reachedEnd();
}

void TimelinePlayer::reachedEnd() {
  if (!loop_) {
    // Set before the callback runs, so that a play() called from it isn't undone.
    playing_ = false;
    passEnded_ = true;
  }
  if (lastFrameCallback_) {
    // Copy: the callback may replace itself or remove the node.
    auto callback = lastFrameCallback_;
    callback();
  }
}

void TimelinePlayer::apply(int frame) {
  for (Binding& binding : bindings_) {
    const NodeTrack& track = *binding.track;
    for (const WeakRef<Node>& weak : binding.nodes) {
      Node* node = weak.get();
      if (!node) continue;
      // A property without keyframes is left as it is on the node.
      if (!track.position.empty()) node->setPosition(sampleAt(track.position, frame));
      if (!track.scale.empty()) {
        const Vec2 scale = sampleAt(track.scale, frame);
        node->setScale(scale.x, scale.y);
      }
      if (!track.rotation.empty()) node->setRotation(sampleAt(track.rotation, frame));
      if (!track.opacity.empty()) node->setOpacity(static_cast<int>(std::lround(sampleAt(track.opacity, frame))));
      if (!track.color.empty()) node->setColor(sampleAt(track.color, frame));
      if (!track.visible.empty()) node->setVisible(sampleAt(track.visible, frame));
      if (!track.image.empty()) {
        const std::string& image = sampleAt(track.image, frame);
        if (image != binding.shownImage) showImage(*node, image);
      }
    }
    // Updated after the node loop: doing it inside would make the second node of the binding look
    // up to date and keep its old image.
    if (!track.image.empty()) binding.shownImage = sampleAt(track.image, frame);
  }
}

}  // namespace engine
