/*
 * Checks which touch listeners hear a touch, and in which order. Listeners are tied to a scene
 * node or to a fixed priority, and touch phases are then sent straight to the shared dispatcher.
 * Recorded event names show the order: fixed priorities below zero, then nodes from front to back,
 * then fixed priorities above zero. A listener hears the later phases only if it claimed the
 * beginning of the touch. The dispatcher and the scene outlive a single case, so the tables reset
 * the engine before each one.
 */
#include <string>
#include <vector>

#include "EngineTestSupport.h"

namespace engine {
namespace {

using TouchDispatchTest = testing::EngineTest;
using testing::runFrames;

// Collects the events of several listeners in one list, so that their order across listeners can
// be compared. The callbacks keep a plain pointer to the recorder, so it has to outlive the
// touches that are sent.
struct Recorder {
  std::vector<std::string> events;
  Ref<TouchListener> listen(const std::string& name, bool claims, bool swallows) {
    Ref<TouchListener> listener = TouchListener::create();
    listener->swallowTouches = swallows;
    listener->onBegan = [this, name, claims](const Touch&) {
      // The event is noted before the answer is given, so a listener that declines still shows up
      // as "began".
      events.push_back(name + " began");
      return claims;
    };
    listener->onMoved = [this, name](const Touch&) { events.push_back(name + " moved"); };
    listener->onEnded = [this, name](const Touch&) { events.push_back(name + " ended"); };
    listener->onCancelled = [this, name](const Touch&) { events.push_back(name + " cancelled"); };
    return listener;
  }
};

// Sends one whole touch through the dispatcher, with the same touch object for its three phases.
void tap() {
  Touch touch;
  TouchDispatcher::shared().dispatch(TouchPhase::Began, touch);
  TouchDispatcher::shared().dispatch(TouchPhase::Moved, touch);
  TouchDispatcher::shared().dispatch(TouchPhase::Ended, touch);
}

TEST_F(TouchDispatchTest, FrontmostNodeFirstAndSwallowingTable) {
  struct Case {
    std::string name;
    bool backClaims, backSwallows, frontClaims, frontSwallows;
    std::vector<std::string> events;
  };
  // Swallowing counts only together with claiming. In "front declines" the front listener has
  // swallowing on but answers false, so the back one still gets the touch and alone hears it move
  // and end. In "front claims, lets through" both claim, and each phase goes to the front one
  // first.
  const Case cases[] = {
      {"front swallows", true, true, true, true, {"front began", "front moved", "front ended"}},
      {"front claims, lets through", true, false, true, false,
       {"front began", "back began", "front moved", "back moved", "front ended", "back ended"}},
      {"front declines", true, true, false, true, {"front began", "back began", "back moved", "back ended"}},
      {"nobody claims", false, false, false, false, {"front began", "back began"}},
  };
  for (const Case& c : cases) {
    // Starts without the scene and listeners of the case before, whose recorder is already gone.
    resetEngine();
    Ref<Scene> scene = enterScene();
    Ref<Node> back = create<Node>();
    Ref<Node> front = create<Node>();
    scene->addChild(front, 2);  // added first but drawn last
    scene->addChild(back, 1);
    Recorder recorder;
    // The back listener is registered first, so the expected order cannot come from the order of
    // registration.
    TouchDispatcher::shared().addListener(recorder.listen("back", c.backClaims, c.backSwallows), back.get());
    TouchDispatcher::shared().addListener(recorder.listen("front", c.frontClaims, c.frontSwallows), front.get());
    tap();
    EXPECT_EQ(recorder.events, c.events) << c.name;
  }
}

TEST_F(TouchDispatchTest, DeeperChildrenAreInFrontOfTheirParents) {
  Ref<Scene> scene = enterScene();
  Ref<Node> parent = create<Node>();
  Ref<Node> child = create<Node>();
  Ref<Node> under = create<Node>();
  parent->addChild(child);
  parent->addChild(under, -1);  // drawn before the parent
  scene->addChild(parent);
  Recorder recorder;
  // None of the three claims the touch, so the beginning passes through them all and shows the
  // full order. They are registered in another order than the expected one.
  TouchDispatcher::shared().addListener(recorder.listen("parent", false, false), parent.get());
  TouchDispatcher::shared().addListener(recorder.listen("under", false, false), under.get());
  TouchDispatcher::shared().addListener(recorder.listen("child", false, false), child.get());
  tap();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"child began", "parent began", "under began"}));
}

TEST_F(TouchDispatchTest, AGlobalZOrderPutsASubtreeInFront) {
  Ref<Scene> scene = enterScene();
  Ref<Node> overlay = create<Node>();
  Ref<Node> insideOverlay = create<Node>();
  Ref<Node> later = create<Node>();
  overlay->addChild(insideOverlay);
  // Only the overlay gets the global order, yet the node inside it must also come before the later
  // sibling. Within the lifted subtree the child still comes before its parent.
  overlay->setGlobalZOrder(10);
  scene->addChild(overlay);  // first in the tree, drawn last
  scene->addChild(later);
  Recorder recorder;
  TouchDispatcher::shared().addListener(recorder.listen("later", false, false), later.get());
  TouchDispatcher::shared().addListener(recorder.listen("overlay", false, false), overlay.get());
  TouchDispatcher::shared().addListener(recorder.listen("inside overlay", false, false), insideOverlay.get());
  tap();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"inside overlay began", "overlay began", "later began"}));
}

TEST_F(TouchDispatchTest, FixedPrioritiesSurroundTheSceneGraph) {
  Ref<Scene> scene = enterScene();
  Ref<Node> node = create<Node>();
  scene->addChild(node);
  Recorder recorder;
  auto& dispatcher = TouchDispatcher::shared();
  // Registered out of order on purpose: the result has to be sorted by rising priority, -9, -1,
  // the node, +1, +5, with the node standing where zero would be.
  dispatcher.addListener(recorder.listen("fixed +5", false, false), 5);
  dispatcher.addListener(recorder.listen("node", false, false), node.get());
  dispatcher.addListener(recorder.listen("fixed -1", false, false), -1);
  dispatcher.addListener(recorder.listen("fixed -9", false, false), -9);
  dispatcher.addListener(recorder.listen("fixed +1", false, false), 1);
  tap();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"fixed -9 began", "fixed -1 began", "node began",
                                                       "fixed +1 began", "fixed +5 began"}));
}

TEST_F(TouchDispatchTest, HiddenPausedAndDetachedNodesHearNothingTable) {
  struct Case {
    std::string name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing and get
    // both nodes as arguments.
    void (*change)(Node& node, Node& parent);
  };
  const Case cases[] = {
      {"hidden", [](Node& node, Node&) { node.setVisible(false); }},
      {"parent hidden", [](Node&, Node& parent) { parent.setVisible(false); }},
      {"paused", [](Node& node, Node&) { node.pause(); }},
      {"removed without clean-up", [](Node& node, Node&) { node.removeFromParent(false); }},
      {"removed with clean-up", [](Node& node, Node&) { node.removeFromParent(true); }},
  };
  for (const Case& c : cases) {
    resetEngine();
    Ref<Scene> scene = enterScene();
    Ref<Node> parent = create<Node>();
    Ref<Node> node = create<Node>();
    parent->addChild(node);
    scene->addChild(parent);
    Recorder recorder;
    // The listener would claim and swallow the touch, so an empty list means that not even its
    // beginning arrived.
    TouchDispatcher::shared().addListener(recorder.listen("node", true, true), node.get());
    c.change(*node, *parent);
    tap();
    EXPECT_TRUE(recorder.events.empty()) << c.name;
  }
}

// The callback removes the node its listener is tied to and drops the test's last reference to it,
// all while the dispatcher is still handling the touch.
TEST_F(TouchDispatchTest, AListenerThatRemovesItselfWhileHandlingIsSafe) {
  Ref<Scene> scene = enterScene();
  Ref<Node> node = create<Node>();
  scene->addChild(node);
  int ended = 0;
  Ref<TouchListener> listener = TouchListener::create();
  listener->onBegan = [](const Touch&) { return true; };
  listener->onEnded = [&](const Touch&) {
    ++ended;
    node->removeFromParent(true);
    node.reset();
  };
  TouchDispatcher::shared().addListener(listener, node.get());
  // With the test's own reference gone, the dispatcher has to keep the listener alive through the
  // callback.
  listener.reset();
  tap();
  // The second tap must find no listener, so the count stays at one.
  tap();
  EXPECT_EQ(ended, 1);
}

TEST_F(TouchDispatchTest, DisablingCancelsAClaimedTouch) {
  Ref<Scene> scene = enterScene();
  Ref<Node> node = create<Node>();
  scene->addChild(node);
  Recorder recorder;
  TouchDispatcher::shared().addListener(recorder.listen("node", true, true), node.get());
  TouchDispatcher::shared().dispatch(TouchPhase::Began, Touch{});
  // Disabling in the middle of a touch tells the listener that claimed it that it is cancelled.
  // The end sent while disabled is then not heard, so the listener gets one closing event and not
  // two.
  TouchDispatcher::shared().setEnabled(false);
  TouchDispatcher::shared().dispatch(TouchPhase::Ended, Touch{});
  // The dispatcher is shared, so it is enabled again for whatever runs after this test.
  TouchDispatcher::shared().setEnabled(true);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"node began", "node cancelled"}));
}

}  // namespace
}  // namespace engine
