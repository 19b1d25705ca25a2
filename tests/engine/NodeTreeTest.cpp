/*
 * Exercises the node tree: searching by name, removing nodes with and without cleanup, transforms,
 * opacity and the lifetime of references. The search tests work on detached trees, while those
 * about actions and timers need a running scene and step it with runFrames. Ownership matters
 * throughout: a Ref keeps its node alive after removal, and a WeakRef only watches it.
 */
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/core/Actions.h"
#include "engine/core/Node.h"

namespace engine {
namespace {

using NodeTreeTest = testing::EngineTest;
using testing::runFrames;

// The tag tells apart nodes that share a name.
Ref<Node> named(const std::string& name, int tag = -1) {
  Ref<Node> node = create<Node>();
  node->setName(name);
  node->setTag(tag);
  return node;
}

// root ─┬─ a(1) ─┬─ target(2) ── target(3)
//       │        └─ b(4)
//       ├─ target(5)
//       └─ c(6) ── target(7)
Ref<Node> sampleTree() {
  Ref<Node> root = named("root");
  Ref<Node> a = named("a", 1);
  Ref<Node> deep = named("target", 2);
  deep->addChild(named("target", 3));
  a->addChild(deep);
  a->addChild(named("b", 4));
  root->addChild(a);
  root->addChild(named("target", 5));
  Ref<Node> c = named("c", 6);
  c->addChild(named("target", 7));
  root->addChild(c);
  return root;
}

// Keeps the order in which the search returned the nodes, so comparing the tags checks the order
// as well as the matches.
std::vector<int> tagsFound(const Node& root, const std::string& pattern) {
  std::vector<int> tags;
  for (Node* node : root.findChildren(pattern)) tags.push_back(node->getTag());
  return tags;
}

TEST_F(NodeTreeTest, NameSearchTable) {
  Ref<Node> root = sampleTree();
  struct Case {
    std::string pattern;
    std::vector<int> tags;
  };
  const Case cases[] = {
      {"target", {5}},                 // plain: direct children only
      {"//target", {2, 3, 5, 7}},      // any depth, depth first in drawing order
      {"//b", {4}},
      {"b", {}},                       // b is a grandchild
      {"//missing", {}},
      {"//", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(tagsFound(*root, c.pattern), c.tags) << c.pattern;
}

TEST_F(NodeTreeTest, SearchFollowsDrawingOrderNotInsertionOrder) {
  Ref<Node> root = named("root");
  Ref<Node> late = named("x", 1);
  Ref<Node> early = named("x", 2);
  // The node added first has the higher z-order, so it is drawn last and must also be found last.
  root->addChild(late, 5);
  root->addChild(early, -1);
  EXPECT_EQ(tagsFound(*root, "//x"), (std::vector<int>{2, 1}));
  // Looking up a single name follows the same order: of two equal names, the one drawn first is
  // returned.
  EXPECT_EQ(root->getChildByName("x")->getTag(), 2);
}

TEST_F(NodeTreeTest, VisitorCanStopTheSearch) {
  Ref<Node> root = sampleTree();
  int visited = 0;
  // Returning true ends the search. The tree holds four matches, so a count of 2 shows that the
  // last two were never visited.
  root->enumerateChildren("//target", [&](Node*) { return ++visited == 2; });
  EXPECT_EQ(visited, 2);
}

TEST_F(NodeTreeTest, RemovalWithCleanupStopsActionsAndTimers) {
  Ref<Scene> scene = enterScene();
  Ref<Node> child = create<Node>();
  scene->addChild(child);
  int calls = 0;
  // An instant action inside forever runs once a frame instead of looping without end. With the
  // timer that makes two calls a frame, 4 after two frames.
  child->runAction(act::forever(act::call([&] { ++calls; })));
  child->schedule([&](float) { ++calls; }, 0, "tick");
  runFrames(2);
  EXPECT_EQ(calls, 4);
  // The local Ref still holds the child, so it can be asked about its actions and timers after the
  // removal.
  child->removeFromParent(true);
  EXPECT_EQ(child->getNumberOfRunningActions(), 0);
  EXPECT_FALSE(child->isScheduled("tick"));
  EXPECT_EQ(child->getParent(), nullptr);
  runFrames(2);
  EXPECT_EQ(calls, 4);
}

TEST_F(NodeTreeTest, RemovalWithoutCleanupKeepsActionsForTheNextParent) {
  Ref<Scene> scene = enterScene();
  Ref<Node> holder = create<Node>();
  Ref<Node> moved = create<Node>();
  scene->addChild(holder);
  scene->addChild(moved);
  int calls = 0;
  moved->runAction(act::forever(act::call([&] { ++calls; })));
  // No frame has run since runAction, so the action has yet to make its first call. It stays
  // attached but idle until addChild below puts the node back under the running scene.
  moved->removeFromParent(false);
  runFrames(1);
  EXPECT_EQ(calls, 0) << "a node out of the scene is paused";
  holder->addChild(moved);
  runFrames(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(NodeTreeTest, ANodeRemovingItselfInItsOwnCallbackIsSafe) {
  Ref<Scene> scene = enterScene();
  WeakRef<Node> watched;
  {
    Ref<Node> child = create<Node>();
    watched = child;
    scene->addChild(child);
    // 0.05 s is 3 frames: the node must still be there after two and gone after four. The block
    // drops the local Ref, so once the scene lets go nothing else keeps the node alive.
    child->runAction(act::sequence({act::wait(0.05f), act::removeSelf()}));
  }
  runFrames(2);
  EXPECT_NE(watched.get(), nullptr);
  runFrames(2);
  EXPECT_EQ(watched.get(), nullptr) << "removed and released";
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTreeTest, TransformsFollowAnchorScaleAndRotation) {
  Ref<Node> parent = create<Node>();
  parent->setPosition({100, 50});
  Ref<Node> child = create<Node>();
  child->setContentSize({40, 20});
  child->setAnchorPoint({0.5f, 0.5f});
  child->setPosition({10, 10});
  child->setScale(2);
  parent->addChild(child);
  // The anchor lands on the position.
  EXPECT_EQ(child->convertToWorldSpace({20, 10}), Vec2(110, 60));
  // This corner is (-20, -10) from the anchor, doubled by the scale to (-40, -20). Added to the
  // anchor's world position (110, 60), that gives (70, 40).
  EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vec2(70, 40));
  child->setRotation(90);  // clockwise on screen
  // The middle of the right edge lies (20, 0) from the anchor, (40, 0) after scaling. A clockwise
  // quarter turn with y pointing up makes it (0, -40), hence (110, 20).
  const Vec2 right = child->convertToWorldSpace({40, 10});
  EXPECT_NEAR(right.x, 110, 1e-3);
  EXPECT_NEAR(right.y, 20, 1e-3);
  const Vec2 back = child->convertToNodeSpace(right);
  EXPECT_NEAR(back.x, 40, 1e-3);
  EXPECT_NEAR(back.y, 10, 1e-3);
}

TEST_F(NodeTreeTest, OpacityMultipliesDownTheTree) {
  Ref<Node> parent = create<Node>();
  Ref<Node> child = create<Node>();
  parent->addChild(child);
  parent->setOpacity(128);
  child->setOpacity(255);
  // The displayed value is a fraction from 0 to 1, the product down the tree, while setOpacity
  // takes 0 to 255. Here it is 128/255 × 255/255.
  EXPECT_NEAR(child->getDisplayedOpacity(), 128 / 255.0, 1e-6);
  // Values above the range are held at 255.
  child->setOpacity(300);
  EXPECT_EQ(child->getOpacity(), 255);
}

TEST_F(NodeTreeTest, WeakReferencesKnowWhenTheNodeIsGone) {
  WeakRef<Node> weak;
  {
    Ref<Node> node = create<Node>();
    weak = node;
    EXPECT_EQ(weak.get(), node.get());
  }
  // The Ref in the block was the sole owner, so the node went with it.
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(weak.lock());
}

}  // namespace
}  // namespace engine
