#pragma once
// Plays a layout file's timeline, or a frame range of it, on a node. A
// screen holds one by value or makes one on the spot; it keeps no state.
//
// Every play makes a new timeline from the file (the loader caches the
// file's data) and runs it as a new action; actions already running on the
// node go on, so restarting an animation on a node stacks timelines and the
// newest sets the frame last in each frame. A file without a timeline (or
// that can't be loaded) plays nothing and leaves the node's actions alone.
// Each play returns the timeline it started (owned by the node), or null.

#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/layout/TimelinePlayer.h"

class CsbFileManager : public engine::Layer {
 public:
  engine::TimelinePlayer* playRangeCsbAnimation(const std::string& file, engine::Node* node, bool loop,
                                                int firstFrame, int lastFrame);
  // From startFrame to the end of the timeline.
  engine::TimelinePlayer* playCsbAnimation(const std::string& file, engine::Node* node, bool loop, int startFrame);
  // From frame 0 to the end, calling lastFrameCallback at the last frame.
  engine::TimelinePlayer* playCsbAnimation(const std::string& file, engine::Node* node, bool loop,
                                           std::function<void()> lastFrameCallback);
  // Sets the tree to frame 0 (when the file has a timeline), then stops
  // every action of the node.
  void endCsbAnimation(const std::string& file, engine::Node* node);

  static engine::Ref<engine::Node> getCsbNode(const std::string& file, engine::Vec2 position);
  // As BaseScene::findNodeByName, without the log line.
  static engine::Node* findNodeByName(const std::string& name, engine::Node* root);
  static void removeNodeByName(const std::string& name);

 private:
  engine::TimelinePlayer* start(const std::string& file, engine::Node* node,
                                const std::function<void(engine::TimelinePlayer&)>& play);
};
