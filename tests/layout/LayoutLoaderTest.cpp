// Building node trees from compiled layout files: every node kind and
// property, name searches, nesting and the file cache.
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace {

using layout_test::LayoutTest;
using namespace engine;

// Loads kinds.csb anew before each test and keeps the tree in root_ without putting it into a
// scene. Tests look up its children by name and check what the loader made of them.
class LayoutLoaderTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    root_ = LayoutLoader::createNode("kinds.csb");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use root_
    // without checking it again.
    ASSERT_TRUE(root_);
  }
  template <class T>
  T* child(const char* name) {
    // Null means either that no direct child has this name or that it is of another class. A
    // non-null result therefore proves the node's kind as well as its presence.
    return dynamic_cast<T*>(root_->getChildByName(name));
  }
  Ref<Node> root_;
};

// The values in the file differ from the defaults checked in the next test, and the two scales
// differ from each other, so a property that is skipped or swapped shows up.
TEST_F(LayoutLoaderTest, CommonPropertiesOfANode) {
  Node* plain = root_->getChildByName("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(root_->getName(), "kinds_root");
  EXPECT_EQ(root_->getContentSize(), Size(960, 1704));
  EXPECT_EQ(plain->getTag(), 7);
  EXPECT_EQ(plain->getPosition(), Vec2(10, 20));
  EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(plain->getContentSize(), Size(100, 50));
  EXPECT_FLOAT_EQ(plain->getScaleX(), 2);
  EXPECT_FLOAT_EQ(plain->getScaleY(), 3);
  EXPECT_FLOAT_EQ(plain->getRotation(), 45);
  EXPECT_FALSE(plain->isVisible());
  EXPECT_EQ(plain->getOpacity(), 128);
  EXPECT_EQ(plain->getColor(), Color3(255, 0, 0));
  EXPECT_EQ(plain->getLocalZOrder(), 3);
  EXPECT_EQ(root_->getChildren().back().get(), plain) << "the highest z-order is drawn last";
}

TEST_F(LayoutLoaderTest, DefaultsOfAnAbsentProperty) {
  Node* target = root_->getChildByName("target");
  ASSERT_NE(target, nullptr);
  // A plain node's anchor defaults to its corner while a sprite's defaults to its centre, so the
  // loader cannot use one default for every kind.
  EXPECT_EQ(target->getAnchorPoint(), Vec2(0, 0));
  EXPECT_FLOAT_EQ(target->getScaleX(), 1);
  EXPECT_TRUE(target->isVisible());
  EXPECT_EQ(target->getOpacity(), 255);
  EXPECT_EQ(target->getColor(), Color3::white());
  EXPECT_EQ(child<Sprite>("sprite")->getAnchorPoint(), Vec2(0.5f, 0.5f)) << "sprites default to their centre";
}

TEST_F(LayoutLoaderTest, EveryNodeKindBecomesItsWidget) {
  auto* sprite = child<Sprite>("sprite");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(112, 112)) << "a sprite takes its image's size";

  auto* image = child<ui::ImageView>("image");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getImageName(), "res/popup/popup_panel.png");
  EXPECT_EQ(image->getContentSize(), Size(300, 200));
  ASSERT_TRUE(image->getSlices().has_value());
  // Four different insets make a mix-up of the sides visible.
  EXPECT_EQ(*image->getSlices(), (ui::SliceInsets{40, 30, 20, 10}));

  auto* label = child<ui::Text>("label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "こんにちは");
  EXPECT_FLOAT_EQ(label->getFontSize(), 48);
  EXPECT_EQ(label->getFontName(), "font/logotypejp_mp_m_1.ttf");
  EXPECT_EQ(label->getTextColor(), Color4(10, 20, 30));
  EXPECT_EQ(label->getContentSize(), Size(400, 100)) << "the node's size is the text area";

  auto* button = child<ui::Button>("button");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getTitleText(), "OK");
  // Enabled and touch-enabled are separate flags: this button is disabled and still has touch
  // switched on.
  EXPECT_FALSE(button->isEnabled());
  EXPECT_TRUE(button->isTouchEnabled());
  EXPECT_EQ(button->getContentSize(), Size(160, 96)) << "without a size, the normal image's";

  auto* panel = child<ui::Layout>("panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getBackgroundKind(), ui::PanelBackground::Solid);
  EXPECT_EQ(panel->getBackgroundColor(), Color3(0, 0, 255));
  EXPECT_EQ(panel->getBackgroundOpacity(), 200);
  // The panel takes touches but does not swallow them, so the two settings must be read
  // independently.
  EXPECT_TRUE(panel->isTouchEnabled());
  EXPECT_FALSE(panel->isSwallowingTouches());
  EXPECT_TRUE(panel->isClippingEnabled());

  auto* list = child<ui::ListView>("list");
  ASSERT_NE(list, nullptr);
  // Asserted rather than expected, because getItem(1) and getItem(2) below depend on there being
  // three items.
  ASSERT_EQ(list->itemCount(), 3u);
  EXPECT_TRUE(list->isPagingEnabled());
  EXPECT_FLOAT_EQ(list->getItemsMargin(), 10);
  EXPECT_EQ(list->getItem(2)->getTag(), 2);
  // A position of 510 fits a first item 500 wide followed by the margin of 10.
  EXPECT_FLOAT_EQ(list->getItem(1)->getPositionX(), 510) << "items side by side, 10 apart";

  EXPECT_NE(child<ParticleSystem>("sparks"), nullptr);

  Node* nested = root_->getChildByName("nested");
  ASSERT_NE(nested, nullptr);
  // The nested file's own root hangs below the node that names the file instead of replacing it.
  // The outer node keeps the name "nested", which is how it is found here.
  ASSERT_EQ(nested->getChildrenCount(), 1u);
  EXPECT_EQ(nested->getChildren()[0]->getName(), "still_root");
  EXPECT_EQ(nested->getContentSize(), Size(40, 30));
}

TEST_F(LayoutLoaderTest, NameSearchesPlainAndAtAnyDepth) {
  struct Case {
    const char* pattern;
    std::vector<int> tags;  // of the matches, in traversal order
  };
  const Case cases[] = {
      {"target", {2}},          // direct children only
      {"//target", {1, 2}},     // the deep one comes first in traversal order
      {"deep", {}},
      {"//page", {0, 1, 2}},
      {"//missing", {}},
  };
  for (const Case& c : cases) {
    std::vector<int> tags;
    // Comparing whole lists of tags checks the number of matches and their order together, and a
    // pattern without a match must give an empty list.
    for (Node* node : root_->findChildren(c.pattern)) tags.push_back(node->getTag());
    EXPECT_EQ(tags, c.tags) << c.pattern;
  }
}

TEST_F(LayoutLoaderTest, EachLoadBuildsANewTreeFromOneCachedFile) {
  // Taken after SetUp has loaded kinds.csb, so the count already includes it. An equal count after
  // the second load means that no further entry was added.
  const std::size_t cached = LayoutFileCache::shared().size();
  Ref<Node> again = LayoutLoader::createNode("kinds.csb");
  ASSERT_TRUE(again);
  EXPECT_NE(again.get(), root_.get());
  EXPECT_EQ(LayoutFileCache::shared().size(), cached) << "the file's data is read once";
  EXPECT_EQ(LayoutFileCache::shared().get("kinds.csb"), LayoutFileCache::shared().get("kinds.csb"));
  // Purging empties the cache but does not stop later loads: the next createNode has to read the
  // file again.
  LayoutFileCache::shared().purge();
  EXPECT_EQ(LayoutFileCache::shared().size(), 0u);
  EXPECT_TRUE(LayoutLoader::createNode("kinds.csb"));
}

TEST_F(LayoutLoaderTest, ALayoutThatNestsItselfIsCutOffWithALogLine) {
  // The capture must exist before the load, since the line is written while the tree is being
  // built.
  LogCapture log;
  Ref<Node> root = LayoutLoader::createNode("self_nesting.csb");
  ASSERT_TRUE(root);
  Node* again = root->getChildByName("again");
  ASSERT_NE(again, nullptr);
  // The node that refers back to its own file is still created, only without content, so the rest
  // of the layout stays usable and the load returns a tree.
  EXPECT_EQ(again->getChildrenCount(), 0u);
  EXPECT_TRUE(log.contains("would never end")) << (log.lines().empty() ? "" : log.lines()[0]);
}

// A missing timeline is not a failed load: still.csb gives a tree but a null player. moves.csb is
// the counter-check that createTimeline does return one when the file has it.
TEST_F(LayoutLoaderTest, AFileWithoutTimelineHasNoPlayer) {
  EXPECT_TRUE(LayoutLoader::createNode("still.csb"));
  EXPECT_FALSE(LayoutLoader::createTimeline("still.csb"));
  EXPECT_TRUE(LayoutLoader::createTimeline("moves.csb"));
}

}  // namespace
