/*
 * Starts layout timelines on nodes. The play methods differ only in the small function they hand
 * to start(), which creates the timeline, attaches it to the node and then lets that function
 * choose frames and looping. Node lookups and removal are passed on to BaseScene.
 */
#include "ui/CsbFileManager.h"

#include "engine/layout/LayoutLoader.h"
#include "ui/BaseScene.h"

// `play` runs at most once and before start() returns, so callers may capture their arguments by
// reference. It is not called when the node or the timeline is missing.
engine::TimelinePlayer* CsbFileManager::start(const std::string& file, engine::Node* node,
                                              const std::function<void(engine::TimelinePlayer&)>& play) {
  if (!node) return nullptr;
  engine::Ref<engine::TimelinePlayer> timeline = engine::LayoutLoader::createTimeline(file);
  if (!timeline) return nullptr;
  node->runAction(timeline);
  play(*timeline);
  return timeline.get();
}

engine::TimelinePlayer* CsbFileManager::playRangeCsbAnimation(const std::string& file, engine::Node* node, bool loop,
                                                              int firstFrame, int lastFrame) {
  return start(file, node, [&](engine::TimelinePlayer& timeline) { timeline.play(firstFrame, lastFrame, loop); });
}

engine::TimelinePlayer* CsbFileManager::playCsbAnimation(const std::string& file, engine::Node* node, bool loop,
                                                         int startFrame) {
  return start(file, node, [&](engine::TimelinePlayer& timeline) { timeline.playFrom(startFrame, loop); });
}

engine::TimelinePlayer* CsbFileManager::playCsbAnimation(const std::string& file, engine::Node* node, bool loop,
                                                         std::function<void()> lastFrameCallback) {
  return start(file, node, [&](engine::TimelinePlayer& timeline) {
    // Moving the callback out is fine because start() runs this function no more than once. It is
    // set before playing begins.
    timeline.setLastFrameCallback(std::move(lastFrameCallback));
    timeline.playFrom(0, loop);
  });
}

void CsbFileManager::endCsbAnimation(const std::string& file, engine::Node* node) {
  if (!node) return;
  start(file, node, [](engine::TimelinePlayer& timeline) { timeline.play(0, 0, false); });
  // Stopping comes last so that it also ends the timeline just started; the other way round, that
  // one would stay on the node.
  node->stopAllActions();
}

engine::Ref<engine::Node> CsbFileManager::getCsbNode(const std::string& file, engine::Vec2 position) {
  return BaseScene::getCsbNode(file, position);
}

engine::Node* CsbFileManager::findNodeByName(const std::string& name, engine::Node* root) {
  return BaseScene::searchByName(name, root);
}

// Unlike findNodeByName here, this logs a line when nothing matches, because BaseScene removes
// through its logging lookup.
void CsbFileManager::removeNodeByName(const std::string& name) { BaseScene::removeNodeByName(name); }
