/*
 * Builds the stock actions: tweens that interpolate a property, instants that act once per start,
 * and composites that drive other finite actions. Control flows down from step() to advanceTo(); a
 * composite turns its own frame into a local frame for a child, and a tween receives its progress
 * in update(). A child must be started before it is advanced and is stopped after its last frame.
 * A step may take the node out of the tree and stop the whole action, so composites check their
 * target before going on.
 */
#include "engine/core/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine::act {
namespace {

// ---- tweens: the start state is read when the action starts ----

// Moves one property from its value at the start to a target (or by a
// delta) in a straight line.
template <class Value>
class PropertyTween final : public FiniteAction {
 public:
  using Getter = Value (*)(const Node&);
  using Setter = void (*)(Node&, Value);
  PropertyTween(int frames, Value value, bool relative, Getter get, Setter set)
      : FiniteAction(frames), value_(value), relative_(relative), get_(get), set_(set) {}
  // Reading the value here and not at construction lets a tween go on from where an earlier action
  // left the node. Relative tweens therefore add up when repeated: moveBy (10, 0) run twice moves
  // by 20.
  void startWithTarget(Node* target) override {
    FiniteAction::startWithTarget(target);
    start_ = get_(*target);
    delta_ = relative_ ? value_ : value_ - start_;
  }
  // Computed from the fixed start each time, so rounding does not pile up. From 10 to 30 the delta
  // is 20, and t = 0.5 gives 20.
  void update(float t) override { set_(*target_, start_ + delta_ * t); }

 private:
  Value value_, start_{}, delta_{};
  bool relative_;
  Getter get_;
  Setter set_;
};

Vec2 positionOf(const Node& node) { return node.getPosition(); }
void placeAt(Node& node, Vec2 position) { node.setPosition(position); }
float rotationOf(const Node& node) { return node.getRotation(); }
void turnTo(Node& node, float degrees) { node.setRotation(degrees); }
float opacityOf(const Node& node) { return static_cast<float>(node.getOpacity()); }
// Rounds only the value written, as the tween itself works in floats: halfway from 255 to 0 is
// 127.5, set as 128.
void fadeNodeTo(Node& node, float opacity) { node.setOpacity(static_cast<int>(std::lround(opacity))); }

class ScaleAction final : public FiniteAction {
 public:
  ScaleAction(int frames, float x, float y, bool relative) : FiniteAction(frames), x_(x), y_(y), relative_(relative) {}
  void startWithTarget(Node* target) override {
    FiniteAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // Relative scaling multiplies: a start of 2 with factor 3 ends at 6 and passes 4 halfway.
    endX_ = relative_ ? startX_ * x_ : x_;
    endY_ = relative_ ? startY_ * y_ : y_;
  }
  void update(float t) override {
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
  }

 private:
  float x_, y_, startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
  bool relative_;
};

// Keeps the empty default update(), so only its length has an effect.
class WaitAction final : public FiniteAction {
 public:
  explicit WaitAction(int frames) : FiniteAction(frames) {}
};

// ---- instants: act once per start ----

class InstantAction : public FiniteAction {
 public:
  InstantAction() : FiniteAction(0) {}
  void startWithTarget(Node* target) override {
    FiniteAction::startWithTarget(target);
    done_ = false;
  }
  // Ignores the frame number. done_ is set before perform() so that a nested call cannot act
  // again; only a new start clears it.
  void advanceTo(int) override {
    if (done_) return;
    done_ = true;
    perform();
  }

 protected:
  virtual void perform() = 0;

 private:
  bool done_ = false;
};

class CallAction final : public InstantAction {
 public:
  explicit CallAction(std::function<void()> callback) : callback_(std::move(callback)) {}

 protected:
  void perform() override {
    if (callback_) callback_();
  }

 private:
  std::function<void()> callback_;
};

class VisibilityAction final : public InstantAction {
 public:
  explicit VisibilityAction(bool visible) : visible_(visible) {}

 protected:
  void perform() override { target_->setVisible(visible_); }

 private:
  bool visible_;
};

class RemoveSelfAction final : public InstantAction {
 protected:
  void perform() override {
    // Keep the node alive until this step has unwound.
    Ref<Node> keep(target_);
    // This can stop the running action and clear target_, so nothing after it may rely on target_.
    target_->removeFromParent(true);
  }
};

// ---- composites ----

class SequenceAction final : public FiniteAction {
 public:
  SequenceAction(std::vector<Finite> actions, int frames) : FiniteAction(frames), actions_(std::move(actions)) {}
  // Children are not started here but when their turn comes, so each reads the state its
  // predecessor left. started_ tells whether the child at current_ has had its start.
  void startWithTarget(Node* target) override {
    FiniteAction::startWithTarget(target);
    current_ = 0;
    started_ = false;
  }
  // Finishes every child whose end is reached and goes straight on to the next in the same call.
  // With children of 10, 0 and 20 frames, frame 10 ends the first, fires the instant and starts
  // the third at its local frame 0.
  void advanceTo(int frame) override {
    int offset = offsetOf(current_);
    while (current_ < actions_.size()) {
      FiniteAction& action = *actions_[current_];
      if (!started_) {
        action.startWithTarget(target_);
        started_ = true;
      }
      const int local = frame - offset;
      if (local < action.frames()) {
        action.advanceTo(local);
        return;
      }
      // The end state has to be set before stop() clears the child's target.
      action.advanceTo(action.frames());
      action.stop();
      offset += action.frames();
      ++current_;
      started_ = false;
      // A step may have removed the node from the tree and stopped us.
      if (!target_) return;
    }
  }
  void stop() override {
    // Only a child in progress needs stopping; after the last one current_ equals the size, so the
    // index check comes first.
    if (current_ < actions_.size() && started_) actions_[current_]->stop();
    FiniteAction::stop();
  }

 private:
  int offsetOf(std::size_t index) const {
    int offset = 0;
    for (std::size_t i = 0; i < index; ++i) offset += actions_[i]->frames();
    return offset;
  }
  std::vector<Finite> actions_;
  std::size_t current_ = 0;
  bool started_ = false;
};

class TogetherAction final : public FiniteAction {
 public:
  TogetherAction(std::vector<Finite> actions, int frames) : FiniteAction(frames), actions_(std::move(actions)) {}
  void startWithTarget(Node* target) override {
    FiniteAction::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& action : actions_) action->startWithTarget(target);
  }
  // Caps the frame at each child's own length. With children of 10 and 30 frames, the first gets
  // its end state at frame 10, is stopped, and is skipped from then on.
  void advanceTo(int frame) override {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
      if (finished_[i]) continue;
      FiniteAction& action = *actions_[i];
      action.advanceTo(std::min(frame, action.frames()));
      if (frame >= action.frames()) {
        finished_[i] = true;
        action.stop();
      }
      if (!target_) return;
    }
  }
  void stop() override {
    for (std::size_t i = 0; i < actions_.size(); ++i)
      if (!finished_[i]) actions_[i]->stop();
    // With all children marked finished, a later advance does nothing until the next start.
    finished_.assign(actions_.size(), true);
    FiniteAction::stop();
  }

 private:
  std::vector<Finite> actions_;
  std::vector<bool> finished_;
};

// Shared by repeat and forever: drives `inner` through passes of its length.
class PassCounter {
 public:
  void start(FiniteAction& inner, Node* target) {
    pass_ = 0;
    inner.startWithTarget(target);
  }
  // Advances to `frame` frames after the start; stops after `limit` passes
  // (-1: no limit). Returns the passes completed.
  // `owner` is the repeating action: once it has been stopped (its node was
  // removed by a step), no further pass starts.
  int advanceTo(FiniteAction& inner, const Action& owner, long long frame, int limit) {
    const int length = inner.frames();
    // Length 0 needs its own branch: every pass would end at frame 0, and without a limit the loop
    // below would not return.
    if (length == 0) {
      // An instant inner action acts once per frame (or all at once for a
      // counted repeat).
      const int passesDue = limit < 0 ? pass_ + 1 : limit;
      while (pass_ < passesDue) {
        inner.advanceTo(0);
        inner.stop();
        ++pass_;
        if (!owner.getTarget() || (limit >= 0 && pass_ >= limit)) return pass_;
        // Restarted only while another pass is due, so a completed counted repeat leaves the inner
        // action stopped.
        inner.startWithTarget(owner.getTarget());
      }
      return pass_;
    }
    while (true) {
      // With length 10, frame 10 ends the first pass, restarts the inner action and puts it at
      // local frame 0, all in one call; a jump from the start to frame 25 completes two passes and
      // lands on local frame 5. The product is widened because an endless run can outgrow int.
      const long long passEnd = static_cast<long long>(pass_ + 1) * length;
      if (frame < passEnd) {
        inner.advanceTo(static_cast<int>(frame - static_cast<long long>(pass_) * length));
        return pass_;
      }
      inner.advanceTo(length);
      inner.stop();
      ++pass_;
      if (!owner.getTarget() || (limit >= 0 && pass_ >= limit)) return pass_;
      inner.startWithTarget(owner.getTarget());
    }
  }
  int passes() const { return pass_; }

 private:
  int pass_ = 0;
};

class RepeatAction final : public FiniteAction {
 public:
  // The base is initialised before inner_, so the length is read before the pointer is moved away.
  // `times` must not be negative; repeat() clamps it.
  RepeatAction(Finite inner, int times)
      : FiniteAction(inner->frames() * times), inner_(std::move(inner)), times_(times) {}
  void startWithTarget(Node* target) override {
    FiniteAction::startWithTarget(target);
    if (times_ > 0) passes_.start(*inner_, target);
  }
  void advanceTo(int frame) override {
    // With zero times the inner action was not started, and after the last pass it has been
    // stopped, so in neither case may it be advanced.
    if (times_ <= 0 || passes_.passes() >= times_) return;
    passes_.advanceTo(*inner_, *this, frame, times_);
  }
  void stop() override {
    // After the last pass the counter has already stopped the inner action.
    if (times_ > 0 && passes_.passes() < times_) inner_->stop();
    FiniteAction::stop();
  }

 private:
  Finite inner_;
  int times_;
  PassCounter passes_;
};

// Has no length and so is not a FiniteAction, which keeps it out of sequences and repeats at
// compile time.
class ForeverAction final : public Action {
 public:
  explicit ForeverAction(Finite inner) : inner_(std::move(inner)) {}
  void startWithTarget(Node* target) override {
    Action::startWithTarget(target);
    frame_ = 0;
    passes_.start(*inner_, target);
  }
  // Frames count from 1, so the first step already shows one frame of progress. An instant inner
  // action acts once per step.
  void step() override { passes_.advanceTo(*inner_, *this, ++frame_, -1); }
  bool isDone() const override { return false; }
  void stop() override {
    inner_->stop();
    Action::stop();
  }

 private:
  Finite inner_;
  long long frame_ = 0;
  PassCounter passes_;
};

// Keeps the inner action's length but passes it reshaped progress through update(), bypassing its
// step() and advanceTo(). The inner action must therefore be one that works through update(), such
// as a tween.
class EasedAction final : public FiniteAction {
 public:
  EasedAction(Finite inner, Ease ease, float rate)
      : FiniteAction(inner->frames()), inner_(std::move(inner)), ease_(ease), rate_(rate) {}
  void startWithTarget(Node* target) override {
    FiniteAction::startWithTarget(target);
    inner_->startWithTarget(target);
  }
  void update(float t) override { inner_->update(shape(t)); }
  void stop() override {
    inner_->stop();
    FiniteAction::stop();
  }

 private:
  // With rate 2, In maps 0.5 to 0.25 and Out maps it to about 0.71. InOut joins two mirrored
  // halves that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875. A rate of 1 is linear in all
  // three.
  float shape(float t) const {
    switch (ease_) {
      case Ease::In: return std::pow(t, rate_);
      case Ease::Out: return std::pow(t, 1.0f / rate_);
      case Ease::InOut: {
        const float doubled = t * 2;
        return doubled < 1 ? 0.5f * std::pow(doubled, rate_) : 1.0f - 0.5f * std::pow(2 - doubled, rate_);
      }
    }
    return t;
  }
  Finite inner_;
  Ease ease_;
  float rate_;
};

int totalFrames(const std::vector<Finite>& actions) {
  int total = 0;
  for (const auto& action : actions) total += action->frames();
  return total;
}

int longestFrames(const std::vector<Finite>& actions) {
  int longest = 0;
  for (const auto& action : actions) longest = std::max(longest, action->frames());
  return longest;
}

// Lets callers pass null for a step they want left out; the composites dereference their children
// unchecked.
std::vector<Finite> withoutNulls(std::vector<Finite> actions) {
  std::erase_if(actions, [](const Finite& action) { return !action; });
  return actions;
}

}  // namespace

Finite moveTo(float seconds, Vec2 position) {
  return make<PropertyTween<Vec2>>(framesFor(seconds), position, false, positionOf, placeAt);
}
Finite moveBy(float seconds, Vec2 delta) {
  return make<PropertyTween<Vec2>>(framesFor(seconds), delta, true, positionOf, placeAt);
}
Finite scaleTo(float seconds, float scale) { return make<ScaleAction>(framesFor(seconds), scale, scale, false); }
Finite scaleTo(float seconds, float scaleX, float scaleY) {
  return make<ScaleAction>(framesFor(seconds), scaleX, scaleY, false);
}
Finite scaleBy(float seconds, float factor) { return make<ScaleAction>(framesFor(seconds), factor, factor, true); }
Finite rotateTo(float seconds, float degrees) {
  return make<PropertyTween<float>>(framesFor(seconds), degrees, false, rotationOf, turnTo);
}
Finite rotateBy(float seconds, float degrees) {
  return make<PropertyTween<float>>(framesFor(seconds), degrees, true, rotationOf, turnTo);
}
Finite fadeTo(float seconds, int opacity) {
  return make<PropertyTween<float>>(framesFor(seconds), static_cast<float>(opacity), false, opacityOf, fadeNodeTo);
}
// Fades from whatever opacity the node has at the start, not from 0.
Finite fadeIn(float seconds) { return fadeTo(seconds, 255); }
Finite fadeOut(float seconds) { return fadeTo(seconds, 0); }
Finite wait(float seconds) { return make<WaitAction>(framesFor(seconds)); }
Finite call(std::function<void()> callback) { return make<CallAction>(std::move(callback)); }
Finite show() { return make<VisibilityAction>(true); }
Finite hide() { return make<VisibilityAction>(false); }
Finite removeSelf() { return make<RemoveSelfAction>(); }

Finite sequence(std::vector<Finite> actions) {
  actions = withoutNulls(std::move(actions));
  // Measured before the vector is handed over, as a moved-from vector no longer gives its lengths.
  const int frames = totalFrames(actions);
  return make<SequenceAction>(std::move(actions), frames);
}

Finite together(std::vector<Finite> actions) {
  actions = withoutNulls(std::move(actions));
  // An empty list gives 0 frames, so the action is done after its first step.
  const int frames = longestFrames(actions);
  return make<TogetherAction>(std::move(actions), frames);
}

Finite repeat(Finite action, int times) {
  // The caller gets a valid action that is done after one step, not a null one.
  if (!action) return wait(0);
  return make<RepeatAction>(std::move(action), std::max(times, 0));
}

Ref<Action> forever(Finite action) {
  // Null stays null here; ActionRunner::add() ignores it.
  if (!action) return nullptr;
  return make<ForeverAction>(std::move(action));
}

Finite eased(Finite action, Ease ease, float rate) {
  if (!action) return wait(0);
  return make<EasedAction>(std::move(action), ease, rate);
}

}  // namespace engine::act
