#pragma once
// The stack of scenes and the changes between them.
//
// Changes are requests, carried out by the frame loop one at a time: a
// change asked for while another is under way waits for it to finish, so a
// double tap can never tear two scenes down at once.
//
// A fade through a colour lasts F = round(seconds × 60) frames from the
// frame of the request: during the
// first F / 2 (rounded down) the old scene fades out under the colour; then
// the old scene exits and the new one enters and becomes the running scene;
// during the remaining frames the colour clears, and on the last one the new
// scene's onEnterTransitionDidFinish (its entry handler) runs. Without a
// fade all of this happens at the end of the frame of the request.
// Touches are off meanwhile.
//
// A pushed-over scene exits without clean-up and enters again when the scene
// above it is popped; replaced and popped scenes are cleaned up.

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"

namespace engine {

class RenderContext;

struct Fade {
  float seconds = 0.5f;
  Color3 color = Color3::black();
};

class SceneStack {
 public:
  static SceneStack& shared();

  void runWithScene(Ref<Scene> scene) { replaceScene(std::move(scene)); }
  void replaceScene(Ref<Scene> scene, std::optional<Fade> fade = std::nullopt);
  void pushScene(Ref<Scene> scene, std::optional<Fade> fade = std::nullopt);
  // Popping the last scene leaves the stack empty.
  void popScene(std::optional<Fade> fade = std::nullopt);

  Scene* runningScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  std::size_t depth() const { return stack_.size(); }
  bool isChanging() const { return active_.has_value(); }
  bool hasPendingChanges() const { return active_.has_value() || !queue_.empty(); }

  // Called whenever a scene becomes the running scene (the host traces it).
  void setSceneChangeObserver(std::function<void(Scene&)> observer) { observer_ = std::move(observer); }

  // One frame of scene changes; the frame loop calls it after the actions
  // and the scheduler.
  void tick();
  // Draws the running scene and the fade colour over it.
  void draw(RenderContext& context);
  // Exits and cleans up every scene (shutdown, tests).
  void clear();

 private:
  enum class Kind { Replace, Push, Pop };
  struct Change {
    Kind kind;
    Ref<Scene> scene;
    std::optional<Fade> fade;
    int frames = 0;
    int elapsed = 0;
    bool switched = false;
  };
  void begin(Change& change);
  void switchScenes(Change& change);
  void finish(Change& change);
  float overlayAlpha() const;

  std::vector<Ref<Scene>> stack_;
  std::deque<Change> queue_;
  std::optional<Change> active_;
  std::function<void(Scene&)> observer_;
};

}  // namespace engine
