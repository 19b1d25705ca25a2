// Every layout the game ships loads, and its timeline reaches a node for
// each track; the shared popup has what the screens look for.
#include <gtest/gtest.h>

#include <filesystem>

#include "LayoutTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

using layout_test::LayoutTest;
using namespace engine;

// The folder is read at run time, so a new layout is covered without a change here. Subfolders are
// not entered.
TEST_F(LayoutTest, EveryShippedLayoutLoadsAndItsTracksFindTheirNodes) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(CLEAVIX_RESOURCE_DIR) + "/res")) {
    if (entry.path().extension() != ".csb") continue;
    const std::string name = "res/" + entry.path().filename().string();
    SCOPED_TRACE(name);
    ++count;
    Ref<Node> root = LayoutLoader::createNode(name);
    ASSERT_TRUE(root);
    Ref<TimelinePlayer> timeline = LayoutLoader::createTimeline(name);
    // A layout may come without a timeline; loading its nodes is then all there is to test.
    if (!timeline) continue;
    // The timeline has to run on the root before its tracks can be compared with the nodes they
    // found.
    root->runAction(timeline);
    EXPECT_EQ(timeline->boundTrackCount(), timeline->getData().tracks.size())
        << "a track whose node key is in no node";
    for (const NamedAnimation& animation : timeline->getAnimations())
      EXPECT_LE(animation.end, timeline->getDuration()) << animation.name;
  }
  // Without this, a folder that holds no layouts would pass with nothing tested.
  EXPECT_GE(count, 1);
}

TEST_F(LayoutTest, ThePopupHasTheNodesAndRangesTheScreensUse) {
  Ref<Node> popup = LayoutLoader::createNode("res/popup.csb");
  ASSERT_TRUE(popup);
  Node* panel = popup->getChildByName("Panel_1");
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(dynamic_cast<ui::Text*>(panel->getChildByName("Text")), nullptr);
  EXPECT_NE(panel->getChildByName("popup_ok"), nullptr);
  EXPECT_NE(dynamic_cast<ui::Button*>(panel->getChildByName("button_revue_yes")), nullptr);
  EXPECT_NE(dynamic_cast<ui::Button*>(panel->getChildByName("button_revue_no")), nullptr);
  EXPECT_NE(popup->getChildByName("popup_screen_1"), nullptr);
  EXPECT_NE(popup->getChildByName("popup_screen_13"), nullptr);
  EXPECT_EQ(popup->getContentSize(), Size(0, 0)) << "children sit around the origin, the window's centre";

  Ref<TimelinePlayer> timeline = LayoutLoader::createTimeline("res/popup.csb");
  ASSERT_TRUE(timeline);
  EXPECT_EQ(timeline->getDuration(), 55);
  const NamedAnimation* open = timeline->getData().findAnimation("open");
  const NamedAnimation* close = timeline->getData().findAnimation("close");
  ASSERT_TRUE(open && close);
  EXPECT_EQ(open->start, 0);
  EXPECT_EQ(open->end, 30);
  EXPECT_EQ(close->start, 40);
  EXPECT_EQ(close->end, 55);

  // The timeline is run but not played: the loop below places it at chosen frames itself, so no
  // frames need to pass.
  popup->runAction(timeline);
  struct Expected {
    int frame;
    int panelOpacity;
    float panelScale;
  };
  // Shut before frame 0, open from 29 on (a screen may stop there), shut at 55.
  const Expected table[] = {{0, 0, 0.4f}, {29, 255, 1.0f}, {30, 255, 1.0f}, {40, 255, 1.0f}, {55, 0, 0.5f}};
  for (const Expected& e : table) {
    // Going to a frame sets the panel at once, so the rows do not depend on their order or on the
    // frame loop.
    timeline->gotoFrameAndPause(e.frame);
    EXPECT_EQ(panel->getOpacity(), e.panelOpacity) << e.frame;
    EXPECT_NEAR(panel->getScaleX(), e.panelScale, 1e-3) << e.frame;
  }
}

}  // namespace
