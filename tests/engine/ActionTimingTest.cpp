/*
 * Checks on which frame actions and timers finish, and what value they leave behind, with
 * runFrames as the clock at 60 frames a second. EngineTest resets the shared engine around each
 * test; enterScene then supplies a running scene, because nodes have to be in it for their actions
 * to advance. The table tests share one scene and give each case a fresh node, removed at the end
 * of the case. Expected frames come from seconds × 60, so 0.25 s ends on frame 15.
 */
#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/core/Actions.h"

namespace engine {
namespace {

using ActionTimingTest = testing::EngineTest;
using testing::runFrames;

// The frame (1-based, counted from the frame after runAction) on which a
// marker call at the end of `action` fires.
int frameOfEnd(Ref<Scene>& scene, act::Finite action) {
  Ref<Node> node = create<Node>();
  scene->addChild(node);
  // The marker captures both variables by reference, so it records the value frame has when it
  // fires, not when it was built. A firedAt of -1 means it has not fired yet.
  int frame = 0, firedAt = -1;
  node->runAction(act::sequence({action, act::call([&] { firedAt = frame; })}));
  // The condition is read again only after ++frame, but firedAt was set during runFrames and keeps
  // the right number. The bound of 400 ends the loop for an action that never finishes; the result
  // is then -1, which matches no expected frame.
  for (frame = 1; frame <= 400 && firedAt < 0; ++frame) runFrames(1);
  node->removeFromParent();
  return firedAt;
}

TEST_F(ActionTimingTest, DurationsInFramesTable) {
  Ref<Scene> scene = enterScene();
  struct Case {
    std::string name;
    // A factory, so that each case builds its action just before it runs.
    std::function<act::Finite()> make;
    // Duration × 60, but at least 1, since even an instant action waits for the first frame after
    // runAction. Steps in a sequence add up without a gap: "nested" is 2 × (3 + 3) + 6 = 18.
    // Parallel actions take the longest, here 60 and not 30.
    int frame;
  };
  const Case cases[] = {
      {"instant", [] { return act::call([] {}); }, 1},
      {"wait 0", [] { return act::wait(0); }, 1},
      {"wait 0.5 s", [] { return act::wait(0.5f); }, 30},
      {"wait 1 frame", [] { return act::wait(1.0f / 60); }, 1},
      {"move 0.25 s", [] { return act::moveTo(0.25f, {1, 1}); }, 15},
      {"sequence 0.5 + 0.5", [] { return act::sequence({act::wait(0.5f), act::fadeOut(0.5f)}); }, 60},
      {"together 0.5 | 1", [] { return act::together({act::wait(0.5f), act::scaleTo(1.0f, 2)}); }, 60},
      {"repeat 3 × 0.1", [] { return act::repeat(act::wait(0.1f), 3); }, 18},
      {"repeat 0 times", [] { return act::repeat(act::wait(0.1f), 0); }, 1},
      {"nested", [] { return act::sequence({act::repeat(act::sequence({act::wait(0.05f), act::wait(0.05f)}), 2), act::wait(0.1f)}); }, 18},
  };
  for (const Case& c : cases) EXPECT_EQ(frameOfEnd(scene, c.make()), c.frame) << c.name;
}

TEST_F(ActionTimingTest, TweensReachTheirValueOnTheLastFrame) {
  Ref<Scene> scene = enterScene();
  Ref<Node> node = create<Node>();
  scene->addChild(node);
  node->setPosition({0, 0});
  node->runAction(act::moveTo(0.5f, {300, 60}));  // 30 frames
  // Halfway through the 30 frames a linear move has covered half of (300, 60), which is (150, 30).
  runFrames(15);
  EXPECT_NEAR(node->getPositionX(), 150, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 30, 1e-3);
  runFrames(15);
  // Compared exactly, unlike the halfway point: the last frame must land on the target itself,
  // with no rounding left from the steps. The action must also be gone in that same frame.
  EXPECT_EQ(node->getPosition(), Vec2(300, 60));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTimingTest, RelativeAndAbsoluteTweensTable) {
  Ref<Scene> scene = enterScene();
  struct Case {
    std::string name;
    std::function<act::Finite()> make;
    std::function<float(const Node&)> read;
    // Worked out from the start state set in the loop below: moveBy gives 10 + 5 = 15, scaleBy
    // multiplies to 2 × 3 = 6 and rotateBy gives 10 + 90 = 100. The other tweens end on their own
    // value whatever the start was.
    float expected;
  };
  const Case cases[] = {
      {"moveBy", [] { return act::moveBy(0.1f, {5, 0}); }, [](const Node& n) { return n.getPositionX(); }, 15},
      {"scaleTo", [] { return act::scaleTo(0.1f, 3); }, [](const Node& n) { return n.getScale(); }, 3},
      {"scaleBy", [] { return act::scaleBy(0.1f, 3); }, [](const Node& n) { return n.getScale(); }, 6},
      {"fadeTo", [] { return act::fadeTo(0.1f, 100); }, [](const Node& n) { return float(n.getOpacity()); }, 100},
      {"fadeOut", [] { return act::fadeOut(0.1f); }, [](const Node& n) { return float(n.getOpacity()); }, 0},
      {"fadeIn", [] { return act::fadeIn(0.1f); }, [](const Node& n) { return float(n.getOpacity()); }, 255},
      {"rotateBy", [] { return act::rotateBy(0.1f, 90); }, [](const Node& n) { return n.getRotation(); }, 100},
  };
  for (const Case& c : cases) {
    Ref<Node> node = create<Node>();
    node->setPosition({10, 0});
    node->setScale(2);
    node->setOpacity(50);
    node->setRotation(10);
    scene->addChild(node);
    node->runAction(c.make());
    // 0.1 s is 6 frames, so each tween is read right after its last step.
    runFrames(6);
    EXPECT_NEAR(c.read(*node), c.expected, 1e-3) << c.name;
    node->removeFromParent();
  }
}

TEST_F(ActionTimingTest, ForeverRepeatsUntilStopped) {
  Ref<Scene> scene = enterScene();
  Ref<Node> node = create<Node>();
  scene->addChild(node);
  int passes = 0;
  // The call takes no frame of its own, so a pass lasts the 6 frames of the wait and 60 frames
  // hold 10 passes.
  node->runAction(act::forever(act::sequence({act::wait(0.1f), act::call([&] { ++passes; })})));
  runFrames(60);
  EXPECT_EQ(passes, 10);
  node->stopAllActions();
  runFrames(30);
  EXPECT_EQ(passes, 10);
}

TEST_F(ActionTimingTest, PausedNodesHoldTheirActionsAndTimers) {
  Ref<Scene> scene = enterScene();
  Ref<Node> node = create<Node>();
  scene->addChild(node);
  int timer = 0;
  // The move covers 60 units in 60 frames, one a frame, so position and timer count should stay
  // equal. The 20 paused frames add to neither: 10 frames before the pause and 50 after it make up
  // the full 60.
  node->runAction(act::moveTo(1.0f, {60, 0}));
  node->schedule([&](float) { ++timer; }, 0, "count");
  runFrames(10);
  node->pause();
  runFrames(20);
  EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
  EXPECT_EQ(timer, 10);
  node->resume();
  runFrames(50);
  EXPECT_EQ(node->getPositionX(), 60);
  EXPECT_EQ(timer, 60);
}

TEST_F(ActionTimingTest, SchedulerTimersTable) {
  Ref<Scene> scene = enterScene();
  struct Case {
    std::string name;
    float interval;
    // Runs after the first one: 0 runs once, 2 runs three times, and -1 goes on for all 30 frames
    // watched.
    int repeat;
    // A delay takes the place of the first interval instead of adding to it: 0.05 s gives frame 3,
    // then 0.1 s later frame 9. Without a delay the first run comes after one full interval, on
    // frame 6.
    float delay;
    std::vector<int> frames;  // frames (1-based) on which the callback runs, within 30
  };
  const Case cases[] = {
      {"every frame", 0, -1, 0, {}},
      {"once after 0.1 s", 0, 0, 0.1f, {6}},
      {"every 0.1 s, twice more", 0.1f, 2, 0, {6, 12, 18}},
      {"delay 0.05 then every 0.1", 0.1f, 1, 0.05f, {3, 9}},
  };
  for (const Case& c : cases) {
    Ref<Node> node = create<Node>();
    scene->addChild(node);
    std::vector<int> ran;
    int frame = 0;
    node->schedule([&](float) { ran.push_back(frame); }, c.interval, c.repeat, c.delay, "t");
    for (frame = 1; frame <= 30; ++frame) runFrames(1);
    // This case leaves its frame list empty, so only the number of runs is compared.
    if (c.name == "every frame") EXPECT_EQ(ran.size(), 30u) << c.name;
    else EXPECT_EQ(ran, c.frames) << c.name;
    // The callback refers to ran and frame, which end with this pass of the loop, so the node has
    // to leave the scene first.
    node->removeFromParent();
  }
}

TEST_F(ActionTimingTest, UpdateRunsOncePerFrameWithAFixedStep) {
  struct Counter : Node {
    int updates = 0;
    float total = 0;
    void update(float dt) override {
      ++updates;
      total += dt;
    }
  };
  Ref<Scene> scene = enterScene();
  Ref<Counter> counter = create<Counter>();
  scene->addChild(counter);
  counter->scheduleUpdate();
  runFrames(120);
  EXPECT_EQ(counter->updates, 120);
  // 120 steps of 1/60 s add up to 2 s; the tolerance takes in the float rounding of the sum.
  EXPECT_NEAR(counter->total, 2.0f, 1e-4);
}

}  // namespace
}  // namespace engine
