// The screens' layout helpers: CsbFileManager, BaseScene, LayoutUtil and
// BVUtils, with their edge cases as tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "LayoutTestSupport.h"
#include "engine/core/Actions.h"
#include "ui/BVUtils.h"
#include "ui/BaseScene.h"
#include "ui/CsbFileManager.h"
#include "ui/LayoutUtil.h"

namespace {

using layout_test::LayoutTest;
using engine::testing::runFrames;
using namespace engine;

// Each test gets its own fixture object and so a new csbManager; nothing kept in the manager
// carries over from one test to the next.
class LayoutHelpersTest : public LayoutTest {
 protected:
  CsbFileManager csbManager;
};

TEST_F(LayoutHelpersTest, AFileWithoutTimelinePlaysNothingAndKeepsTheNodesActions) {
  Ref<Node> node = loadIntoScene("still.csb");
  // This endless rotation is the one action counted after each case below. A helper that stopped
  // the node's actions before finding no timeline would leave 0, and one that started something
  // would leave 2.
  node->runAction(act::forever(act::rotateBy(1, 90)));
  struct Case {
    const char* what;
    std::function<TimelinePlayer*()> play;
  };
  const Case cases[] = {
      {"range", [&] { return csbManager.playRangeCsbAnimation("still.csb", node.get(), false, 0, 10); }},
      {"from a frame", [&] { return csbManager.playCsbAnimation("still.csb", node.get(), true, 0); }},
      {"with a callback", [&] { return csbManager.playCsbAnimation("still.csb", node.get(), false, [] {}); }},
      {"a missing file", [&] {
         // Captures the log for this call so that the expected complaint about the missing file
         // stays out of the test output.
         LogCapture quiet;
         return csbManager.playRangeCsbAnimation("missing.csb", node.get(), false, 0, 10);
       }},
      {"no node", [&] { return csbManager.playRangeCsbAnimation("moves.csb", nullptr, false, 0, 10); }},
  };
  for (const Case& c : cases) {
    // The cases share one node and run in order, so an action left behind by one case would also
    // fail the count in those after it.
    EXPECT_EQ(c.play(), nullptr) << c.what;
    EXPECT_EQ(node->getNumberOfRunningActions(), 1) << c.what;
  }
}

TEST_F(LayoutHelpersTest, PlaysARangeOrToTheEnd) {
  Ref<Node> node = loadIntoScene("moves.csb");
  Node* box = node->getChildByName("box");
  TimelinePlayer* range = csbManager.playRangeCsbAnimation("moves.csb", node.get(), false, 0, 10);
  ASSERT_NE(range, nullptr);
  // Ten frames bring the box to its place at frame 10. The range does not loop, so the player must
  // have stopped by then.
  runFrames(10);
  EXPECT_NEAR(box->getPositionX(), 100, 1e-3);
  EXPECT_FALSE(range->isPlaying());

  // Only a start frame is given here, so the end comes from the file: the timeline's last frame,
  // 20.
  TimelinePlayer* toEnd = csbManager.playCsbAnimation("moves.csb", node.get(), false, 15);
  ASSERT_NE(toEnd, nullptr);
  EXPECT_EQ(toEnd->getEndFrame(), 20);
  // The finished range still counts as a running action of the node although isPlaying is false,
  // which makes two with the new timeline.
  EXPECT_EQ(node->getNumberOfRunningActions(), 2) << "a new play stacks a new timeline";
}

TEST_F(LayoutHelpersTest, TheLastFrameCallbackRunsAtTheEndOfTheTimeline) {
  Ref<Node> node = loadIntoScene("moves.csb");
  int calls = 0;
  TimelinePlayer* timeline = csbManager.playCsbAnimation("moves.csb", node.get(), false, [&calls] { ++calls; });
  ASSERT_NE(timeline, nullptr);
  EXPECT_EQ(timeline->getStartFrame(), 0);
  // The timeline ends at frame 20, so 19 frames must leave the callback uncalled and the twentieth
  // must call it exactly once.
  runFrames(19);
  EXPECT_EQ(calls, 0);
  runFrames(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(LayoutHelpersTest, EndingSetsFrameZeroAndStopsEveryAction) {
  Ref<Node> node = loadIntoScene("moves.csb");
  Node* box = node->getChildByName("box");
  csbManager.playRangeCsbAnimation("moves.csb", node.get(), true, 0, 20);
  runFrames(7);
  // A second action, unrelated to the timeline, shows that ending the animation clears the node of
  // everything it runs. Callers lose their own actions on that node too.
  node->runAction(act::forever(act::rotateBy(1, 90)));
  csbManager.endCsbAnimation("moves.csb", node.get());
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
  // After seven frames the timeline is somewhere in the middle. Ending it must apply the values of
  // frame 0 and not just freeze the box where it was.
  EXPECT_FLOAT_EQ(box->getPositionX(), 0);
  EXPECT_FALSE(box->isVisible()) << "frame 0's visibility";
  csbManager.endCsbAnimation("still.csb", node.get());  // no timeline: stops all the same
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(LayoutHelpersTest, GetCsbNodeNamesTheRootAfterTheFile) {
  // The root takes the file name passed in as its name, in place of the one stored in the layout,
  // so that it can be found by file name later. No timeline is started.
  Ref<Node> node = BaseScene::getCsbNode("moves.csb", {12, 34});
  ASSERT_TRUE(node);
  EXPECT_EQ(node->getName(), "moves.csb");
  EXPECT_EQ(node->getPosition(), Vec2(12, 34));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
  LogCapture quiet;
  EXPECT_FALSE(BaseScene::getCsbNode("missing.csb", {0, 0}));
  EXPECT_FALSE(CsbFileManager::getCsbNode("missing.csb", {0, 0}));
}

// Three nodes share the name "twin" and differ only by tag, so the tag tells which one a search
// returned. The traversal goes down into a child before moving to its sibling, which gives the
// order 1, 2, 3.
class NameSearchTest : public LayoutHelpersTest {
 protected:
  // scene ─ a ─ twin(1) ─ twin(2)
  //       └ twin(3)
  void SetUp() override {
    // The base set-up has to come first, before the scene is entered and filled.
    LayoutHelpersTest::SetUp();
    scene_ = enterScene();
    Ref<Node> a = make<Node>();
    a->setName("a");
    scene_->addChild(a);
    Ref<Node> first = named("twin", 1), inner = named("twin", 2), last = named("twin", 3);
    a->addChild(first);
    first->addChild(inner);
    scene_->addChild(last);
  }
  static Ref<Node> named(const char* name, int tag) {
    Ref<Node> node = make<Node>();
    node->setName(name);
    node->setTag(tag);
    return node;
  }
};

TEST_F(NameSearchTest, FindReturnsTheFirstInTraversalOrderFromTheRunningScene) {
  Node* found = BaseScene::findNodeByName("twin", nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->getTag(), 1);
  // The root passed in is the twin with tag 1 itself. Getting tag 2 shows that the search starts
  // with the root's children and does not match the root.
  EXPECT_EQ(BaseScene::findNodeByName("twin", scene_->getChildByName("a")->getChildren()[0].get())->getTag(), 2)
      << "only below the root given";
  EXPECT_EQ(CsbFileManager::findNodeByName("twin", nullptr)->getTag(), 1);
}

TEST_F(NameSearchTest, FindInitialTakesEachMatchInTurn) {
  const std::vector<int> expected = {1, 2, 3};
  // Each node found is renamed to "//twin", so the next search for "twin" passes over it but still
  // looks at its children: 1 is renamed, then 2 is found inside it, then 3. The fourth search
  // finds nothing. The call therefore changes the tree, and a later search by the old name misses
  // these nodes.
  for (int tag : expected) {
    Node* found = BaseScene::findInitialNodeByName("twin", nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getTag(), tag);
    EXPECT_EQ(found->getName(), "//twin");
  }
  EXPECT_EQ(BaseScene::findInitialNodeByName("twin", nullptr), nullptr);
}

TEST_F(NameSearchTest, ANodeNotFoundIsLoggedOnlyByFindNodeByName) {
  struct Case {
    const char* what;
    std::function<Node*()> search;
    bool logs;
  };
  const Case cases[] = {
      {"findNodeByName", [] { return BaseScene::findNodeByName("nobody", nullptr); }, true},
      {"findInitialNodeByName", [] { return BaseScene::findInitialNodeByName("nobody", nullptr); }, false},
      {"CsbFileManager::findNodeByName", [] { return CsbFileManager::findNodeByName("nobody", nullptr); }, false},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps the line logged by the first search from counting for the
    // next ones.
    LogCapture log;
    EXPECT_EQ(c.search(), nullptr) << c.what;
    EXPECT_EQ(log.contains("node not found! confirm input parames."), c.logs) << c.what;
  }
}

TEST_F(NameSearchTest, RemoveByNameRemovesTheFirstMatch) {
  BaseScene::removeNodeByName("twin");
  // Here the slashes are search syntax for a match at any depth, not part of a name as they are
  // after findInitialNodeByName.
  const auto left = scene_->findChildren("//twin");
  ASSERT_EQ(left.size(), 1u) << "the first twin goes with its child";
  EXPECT_EQ(left[0]->getTag(), 3);
  LogCapture log;
  BaseScene::removeNodeByName("nobody");
  EXPECT_TRUE(log.contains("node not found!"));
  // The second removal takes the twin with tag 3, the only one left, through the other class's
  // function of the same purpose.
  CsbFileManager::removeNodeByName("twin");
  EXPECT_TRUE(scene_->findChildren("//twin").empty());
}

TEST_F(NameSearchTest, ChildByNameLooksAtDirectChildrenOnly) {
  // Tags 1 and 2 lie below "a", so only the twin with tag 3 is a direct child of the scene.
  EXPECT_EQ(BaseScene::getCsbNodeByChildName(scene_.get(), "twin")->getTag(), 3);
  EXPECT_EQ(BaseScene::getCsbNodeByChildName(scene_.get(), "nobody"), nullptr);
  EXPECT_EQ(BaseScene::getCsbNodeByChildName(nullptr, "twin"), nullptr);
}

// The search goes on behind the inserted text. Replacing "a" by "aa" in "aa" gives "aaaa"; looking
// at the inserted text again would find a new "a" each time and never end.
TEST(LayoutUtilTest, StrReplaceNeverSearchesReplacedText) {
  struct Case {
    std::string text, from, to, expected;
  };
  const Case cases[] = {
      {"a#b#", "#", "", "ab"},
      {"aa", "a", "aa", "aaaa"},
      {"abcabc", "bc", "X", "aXaX"},
      {"none here", "#", "-", "none here"},
      {"", "a", "b", ""},
      {"abc", "", "x", "abc"},  // an empty pattern changes nothing
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // The result is both returned and written into the argument, so the case's text is copied
    // first and both are compared.
    EXPECT_EQ(LayoutUtil::strReplace(text, c.from, c.to), c.expected) << c.text;
    EXPECT_EQ(text, c.expected) << "in place: " << c.text;
  }
}

// A part that is present but has no leading digits reads as 0, and a part that is absent leaves
// its output alone. "x.4b." gives 0, 4 and 0, because the text after the last dot is an empty
// third part. The empty string still has a first part, so major becomes 0 while the others stay 7.
// A fourth part is ignored.
TEST(LayoutUtilTest, ParseVerReadsUpToThreeDottedParts) {
  struct Case {
    std::string version;
    int major, minor, patch;
  };
  // Outputs start at 7 so that the ones left alone show.
  const Case cases[] = {
      {"1.2.3", 1, 2, 3}, {"2.10", 2, 10, 7}, {"1.2.3.4", 1, 2, 3},
      {"5", 5, 7, 7},     {"", 0, 7, 7},      {"x.4b.", 0, 4, 0},
  };
  for (const Case& c : cases) {
    int major = 7, minor = 7, patch = 7;
    LayoutUtil::parseVer(c.version, &major, &minor, &patch);
    EXPECT_EQ(major, c.major) << c.version;
    EXPECT_EQ(minor, c.minor) << c.version;
    EXPECT_EQ(patch, c.patch) << c.version;
  }
  int minor = 0;
  LayoutUtil::parseVer("3.4.5", nullptr, &minor, nullptr);
  EXPECT_EQ(minor, 4) << "null outputs are skipped";
}

// Number signs are dropped wherever they stand, so "#12#34#56" reads as 123456. Text without hex
// digits gives black. In "#1FF8000" the leading 1 lies above the low 24 bits and is lost, leaving
// FF8000.
TEST(LayoutUtilTest, HexColourWithOrWithoutTheSign) {
  struct Case {
    std::string text;
    Color3 expected;
  };
  const Case cases[] = {
      {"#FF8000", {255, 128, 0}}, {"ff8000", {255, 128, 0}}, {"#000000", {0, 0, 0}},
      {"#0000ff", {0, 0, 255}},   {"#12#34#56", {0x12, 0x34, 0x56}}, {"zz", {0, 0, 0}},
      {"#1FF8000", {255, 128, 0}},  // wider than 24 bits: the low 24 bits
  };
  for (const Case& c : cases) EXPECT_EQ(LayoutUtil::convertHexToColor3B(c.text), c.expected) << c.text;
}

// Entries are kept by configuration name, so the second call for "hero.json" replaces both the
// image and the plist of the first. A name that was never loaded gives no value.
TEST(LayoutUtilTest, LoadingAnArmatureReplacesWhatItsConfigurationHad) {
  LayoutUtil::loadArmatureFile("a.png", "a.plist", "hero.json");
  LayoutUtil::loadArmatureFile("b.png", "b.plist", "hero.json");
  const auto files = LayoutUtil::armatureFilesFor("hero.json");
  ASSERT_TRUE(files.has_value());
  EXPECT_EQ(files->imageFile, "b.png");
  EXPECT_EQ(files->plistFile, "b.plist");
  EXPECT_FALSE(LayoutUtil::armatureFilesFor("other.json").has_value());
}

// The limit is exclusive: 1704 itself is not small, 1703 is. The width is 960 in every case, so
// only the height decides.
TEST(BVUtilsTest, SmallScreensAreThoseBelow1704DesignUnitsHigh) {
  struct Case {
    Size design;
    bool small;
  };
  const Case cases[] = {
      {{960, 1706.67f}, false},  // 9:16
      {{960, 1440}, true},       // 2:3
      {{960, 1704}, false},
      {{960, 1703}, true},
      {{960, 2079}, false},      // 9:19.5
  };
  for (const Case& c : cases) {
    Screen::shared().setDesignSize(c.design);
    EXPECT_EQ(BVUtils::isSmallScreen(), c.small) << c.design.height;
  }
  // Screen is shared by the whole test program, so the last case's size would otherwise stay in
  // force for later tests.
  Screen::shared().setDesignSize({960, 1704});
}

// Groups are counted from the right and the sign is not a digit: -1234 becomes "-1,234", and 999
// gets no comma. The largest 64-bit value shows that the count is not narrowed on the way.
TEST(BVUtilsTest, CommaFormatGroupsThreeDigits) {
  struct Case {
    std::int64_t count;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},       {999, "999"},         {1000, "1,000"},
      {123456, "123,456"}, {1234567, "1,234,567"},
      {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
      {-1234, "-1,234"},
  };
  for (const Case& c : cases) EXPECT_EQ(BVUtils::commaFormat(c.count), c.text) << c.count;
  EXPECT_EQ(BVUtils::tapCountFormat(12345), "12,345/Tap");
}

TEST_F(LayoutHelpersTest, StarWrapperAndCentreValue) {
  Ref<Node> root = make<Node>();
  // The tree grows step by step, and each incomplete stage must give null: first with no scroll
  // view, then with a scroll view that has no star_wrapper. The scroll view sits two levels below
  // the root, so it is not looked up among direct children only.
  EXPECT_EQ(BVUtils::getStarWrapper(root.get()), nullptr);
  Ref<Node> holder = make<Node>(), scroll = make<Node>(), wrapper = make<Node>();
  scroll->setName("scrollView");
  wrapper->setName("star_wrapper");
  root->addChild(holder);
  holder->addChild(scroll);
  EXPECT_EQ(BVUtils::getStarWrapper(root.get()), nullptr) << "no star_wrapper yet";
  scroll->addChild(wrapper);
  EXPECT_EQ(BVUtils::getStarWrapper(root.get()), wrapper.get());
  EXPECT_EQ(BVUtils::getStarWrapper(nullptr), nullptr);

  wrapper->setContentSize({300, 40});
  scroll->setContentSize({10, 80});
  // It is the parent that is resized, not the node passed in. Its width becomes 600, matching the
  // wrapper's 300 times the last argument 2, and its height stays 80.
  BVUtils::centerValue(wrapper.get(), 100, 50, 2);
  EXPECT_EQ(scroll->getContentSize(), Size(600, 80));
  BVUtils::centerValue(root.get(), 1, 1, 1);  // no parent: nothing happens
}

}  // namespace
