#pragma once
// Loading layout files (".csb") into node trees, and their timelines.
//
//   Ref<Node> popup = LayoutLoader::createNode("res/popup.csb");
//   Ref<TimelinePlayer> timeline = LayoutLoader::createTimeline("res/popup.csb");
//   popup->runAction(timeline);
//   timeline->play(0, 30, false);
//
// Each call builds a new tree (or player) from the file's cached data.
// A missing or damaged file gives null; the caller decides what that means.

#include <string_view>

#include "engine/core/Node.h"
#include "engine/layout/TimelinePlayer.h"

namespace engine {

class LayoutLoader {
 public:
  static Ref<Node> createNode(std::string_view file);
  // Null also when the file has no timeline.
  static Ref<TimelinePlayer> createTimeline(std::string_view file);
};

}  // namespace engine
