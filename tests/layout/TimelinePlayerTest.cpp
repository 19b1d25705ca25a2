// Playing timelines: properties at chosen frames, single passes and loops,
// the last-frame callback, pausing, named animations, stacking, and which
// nodes a timeline reaches.
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "engine/render/Sprite.h"

namespace {

using layout_test::LayoutTest;
using engine::testing::runFrames;
using namespace engine;

// Each test starts with the nodes of moves.csb in a running scene and no timeline on them. A test
// then adds one or more timelines with runTimeline, starts them with play and steps the frame
// loop, reading the results from box_.
class TimelinePlayerTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    root_ = loadIntoScene("moves.csb");
    ASSERT_TRUE(root_);
    box_ = root_->getChildByName("box");
    ASSERT_NE(box_, nullptr);
  }
  // Puts a new timeline on root_ and leaves it to the caller to play it. A second call adds
  // another player beside the first, which the stacking test relies on.
  Ref<TimelinePlayer> runTimeline(const char* file = "moves.csb") {
    Ref<TimelinePlayer> timeline = LayoutLoader::createTimeline(file);
    root_->runAction(timeline);
    return timeline;
  }
  // This reference keeps the tree alive. box_ below is a plain pointer into that tree and dangles
  // once the box is removed and destroyed.
  Ref<Node> root_;
  Node* box_ = nullptr;
};

TEST_F(TimelinePlayerTest, PropertiesAtChosenFramesOfOnePass) {
  struct Expected {
    int frame;
    Vec2 position;
    float scale;  // ease-in from 1 to 3 over frames 0 to 10
    float rotation;
    int opacity;
    bool visible;
    Color3 color;
  };
  // Opacity follows 255 × frame / 20, rounded: frame 5 gives 63.75, so 64. Colour does the same,
  // with 200 × 15 / 20 = 150 for red at frame 15. Scale squares its progress: at frame 4 it is 1 +
  // 2 × 0.4² = 1.32. Rotation is held, still 0 at frame 5 and not 45, then jumps to 90.
  const Expected table[] = {
      {0, {0, 0}, 1.0f, 0, 0, false, {0, 0, 0}},
      {4, {40, 20}, 1.32f, 0, 51, false, {40, 20, 10}},
      {5, {50, 25}, 1.5f, 0, 64, true, {50, 25, 13}},
      {10, {100, 50}, 3.0f, 90, 128, true, {100, 50, 25}},
      {15, {100, 50}, 3.0f, 90, 191, false, {150, 75, 38}},
      {20, {100, 50}, 3.0f, 90, 255, false, {200, 100, 50}},
  };
  Ref<TimelinePlayer> timeline = runTimeline();
  timeline->play(0, 20, false);
  int frame = 0;
  for (const Expected& e : table) {
    // Steps by the distance from the row before, so the rows must stay in rising order. The first
    // row steps by 0 and sees what play alone has set.
    runFrames(e.frame - frame);
    frame = e.frame;
    SCOPED_TRACE("frame " + std::to_string(e.frame));
    EXPECT_EQ(timeline->getCurrentFrame(), e.frame);
    EXPECT_NEAR(box_->getPositionX(), e.position.x, 1e-3);
    EXPECT_NEAR(box_->getPositionY(), e.position.y, 1e-3);
    EXPECT_NEAR(box_->getScaleX(), e.scale, 1e-3);
    EXPECT_FLOAT_EQ(box_->getRotation(), e.rotation);
    EXPECT_EQ(box_->getOpacity(), e.opacity);
    EXPECT_EQ(box_->isVisible(), e.visible);
    EXPECT_EQ(box_->getColor(), e.color);
  }
  EXPECT_NEAR(root_->getScaleX(), 2.0f, 1e-4) << "the node the timeline runs on is animated too";
}

TEST_F(TimelinePlayerTest, ASinglePassStopsAtItsLastFrameAndCallsBackOnce) {
  Ref<TimelinePlayer> timeline = runTimeline();
  int calls = 0;
  timeline->setLastFrameCallback([&calls] { ++calls; });
  // From 2 to 6 takes four steps, since play shows frame 2 itself. Three steps reach frame 5
  // without a callback, and the fourth reaches 6 and makes the call.
  timeline->play(2, 6, false);
  EXPECT_EQ(timeline->getCurrentFrame(), 2) << "the tree is at the first frame at once";
  EXPECT_NEAR(box_->getPositionX(), 20, 1e-3);
  runFrames(3);
  EXPECT_EQ(calls, 0);
  runFrames(1);
  EXPECT_EQ(timeline->getCurrentFrame(), 6);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(timeline->isPlaying());
  runFrames(30);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(timeline->getCurrentFrame(), 6);
  EXPECT_NEAR(box_->getPositionX(), 60, 1e-3);
  EXPECT_EQ(root_->getNumberOfRunningActions(), 1) << "a stopped timeline stays on its node";
}

TEST_F(TimelinePlayerTest, ALoopRestartsAndCallsBackOncePerPass) {
  Ref<TimelinePlayer> timeline = runTimeline();
  std::vector<int> callbackFrames;
  std::vector<int> frames;
  // Notes the frame loop's own counter at the moment of the call, not the frame of the timeline.
  timeline->setLastFrameCallback([&] { callbackFrames.push_back(static_cast<int>(FrameLoop::shared().frame())); });
  const auto startedAt = static_cast<int>(FrameLoop::shared().frame());
  timeline->play(0, 3, true);
  for (int i = 0; i < 12; ++i) {
    runFrames(1);
    frames.push_back(timeline->getCurrentFrame());
  }
  // The last frame is shown for a step of its own before the loop goes back to 0. Frame 3 is
  // reached in the third step, while the counter still reads startedAt + 2, and again every 4
  // steps.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0}));
  // One pass lasts end − start + 1 = 4 frames.
  EXPECT_EQ(callbackFrames, (std::vector<int>{startedAt + 2, startedAt + 6, startedAt + 10}));
  EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(TimelinePlayerTest, GoingToAFrameAndPausingHoldsTheTreeThere) {
  Ref<TimelinePlayer> timeline = runTimeline();
  timeline->play(0, 20, false);
  runFrames(3);
  timeline->gotoFrameAndPause(8);
  EXPECT_EQ(timeline->getCurrentFrame(), 8);
  EXPECT_NEAR(box_->getPositionX(), 80, 1e-3);
  // A value the timeline would not give. If the paused timeline still wrote its frame, x would be
  // back at 80.
  box_->setPositionX(-1);
  runFrames(10);
  EXPECT_EQ(timeline->getCurrentFrame(), 8);
  EXPECT_FLOAT_EQ(box_->getPositionX(), -1) << "a paused timeline changes nothing";
  // Playing goes on from frame 8 within the range set before the pause, so two steps give frame
  // 10.
  timeline->resume();
  runFrames(2);
  EXPECT_EQ(timeline->getCurrentFrame(), 10);
  EXPECT_NEAR(box_->getPositionX(), 100, 1e-3);
}

TEST_F(TimelinePlayerTest, NamedAnimationsPlayTheirRange) {
  Ref<TimelinePlayer> timeline = runTimeline();
  ASSERT_EQ(timeline->getAnimations().size(), 2u);
  // Starting an animation by name applies its first frame at once: opacity is 128 at frame 10
  // before any step is run.
  EXPECT_TRUE(timeline->playAnimation("fade", false));
  EXPECT_EQ(timeline->getStartFrame(), 10);
  EXPECT_EQ(timeline->getEndFrame(), 20);
  EXPECT_EQ(box_->getOpacity(), 128);
  EXPECT_FALSE(timeline->playAnimation("missing", false));
  EXPECT_EQ(timeline->getStartFrame(), 10) << "an unknown name changes nothing";
  EXPECT_EQ(timeline->getDuration(), 20);
}

TEST_F(TimelinePlayerTest, PlayingBeforeRunningAppliesWhenRun) {
  Ref<TimelinePlayer> timeline = LayoutLoader::createTimeline("moves.csb");
  // There is no node to move yet, so the box stays at 0. The range is kept, and running the action
  // applies frame 10 without a step of the loop.
  timeline->play(10, 20, false);
  EXPECT_FLOAT_EQ(box_->getPositionX(), 0);
  root_->runAction(timeline);
  EXPECT_NEAR(box_->getPositionX(), 100, 1e-3);
}

TEST_F(TimelinePlayerTest, StackedTimelinesLetTheNewestSetTheFrame) {
  // Both timelines write the same x, 10 per frame. After three steps the older is at 3 and the
  // newer at 8, and x is 80. In the fourth step the stopped newer one writes nothing, so the older
  // one's frame 4 gives 40.
  Ref<TimelinePlayer> older = runTimeline();
  older->play(0, 20, false);
  Ref<TimelinePlayer> newer = runTimeline();
  newer->play(5, 8, false);
  runFrames(1);
  EXPECT_NEAR(box_->getPositionX(), 60, 1e-3) << "newer at frame 6 wins over older at 1";
  runFrames(2);
  EXPECT_NEAR(box_->getPositionX(), 80, 1e-3) << "newer reached its end, 8";
  runFrames(1);
  EXPECT_NEAR(box_->getPositionX(), 40, 1e-3) << "once the newer stops, the older one shows again";
  EXPECT_EQ(root_->getNumberOfRunningActions(), 2);
}

// The two images differ in size, so the content size tells which one is shown without drawing
// anything. The change comes whole at frame 8, with frame 7 still on the first image.
TEST_F(TimelinePlayerTest, ImagesChangeAtTheirKeyframes) {
  auto* picture = dynamic_cast<Sprite*>(root_->getChildByName("picture"));
  ASSERT_NE(picture, nullptr);
  Ref<TimelinePlayer> timeline = runTimeline();
  timeline->play(0, 10, false);
  EXPECT_EQ(picture->getContentSize(), Size(160, 96));
  runFrames(7);
  EXPECT_EQ(picture->getContentSize(), Size(160, 96));
  runFrames(1);
  EXPECT_EQ(picture->getContentSize(), Size(112, 112)) << "frame 8 shows the second image";
}

TEST_F(TimelinePlayerTest, ATimelineReachesOnlyTheNodesOfItsOwnFile) {
  Ref<Node> outer = LayoutLoader::createNode("nested_outer.csb");
  ASSERT_TRUE(outer);
  scene_->addChild(outer);
  Node* holder = outer->getChildByName("holder");
  // The box lies deeper than the outer file's own nodes, so it is looked up with a search through
  // the whole tree.
  Node* innerBox = outer->findChildren("//box").front();
  Ref<TimelinePlayer> outerTimeline = LayoutLoader::createTimeline("nested_outer.csb");
  outer->runAction(outerTimeline);
  outerTimeline->play(0, 10, false);
  runFrames(10);
  EXPECT_NEAR(holder->getPositionX(), 500, 1e-3);
  EXPECT_FLOAT_EQ(innerBox->getPositionX(), 0) << "key 2 of the nested file is another node";
  EXPECT_EQ(outerTimeline->boundNodeCount(), 1u);

  Ref<TimelinePlayer> innerTimeline = LayoutLoader::createTimeline("moves.csb");
  holder->runAction(innerTimeline);
  // A range of one frame sets the tree to frame 10 at once, so the test needs no further steps.
  innerTimeline->play(10, 10, false);
  EXPECT_NEAR(innerBox->getPositionX(), 100, 1e-3) << "the nested file's timeline, run on its holder";
  EXPECT_FLOAT_EQ(holder->getPositionX(), 500);
}

TEST_F(TimelinePlayerTest, CopiesOfAFilesNodesMoveTogether) {
  Ref<Node> copy = LayoutLoader::createNode("moves.csb");
  // Holds the box while it changes parents; without this reference, taking it out of the copy
  // would destroy it.
  Ref<Node> copiedBox = retained(copy->getChildByName("box"));
  copy->removeChild(copiedBox.get(), false);
  root_->addChild(copiedBox);
  Ref<TimelinePlayer> timeline = runTimeline();
  // Two boxes with the same key now sit under root_, and one track has to move both.
  timeline->play(10, 10, false);
  EXPECT_NEAR(box_->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(copiedBox->getPositionX(), 100, 1e-3);
}

TEST_F(TimelinePlayerTest, ANodeRemovedWhilePlayingIsLeftAlone) {
  Ref<TimelinePlayer> timeline = runTimeline();
  timeline->play(0, 20, false);
  runFrames(2);
  // From here on box_ points to a destroyed node and must not be read. The timeline still has to
  // count on, from 2 to 7.
  root_->removeChild(box_);  // destroyed: nothing else holds it
  runFrames(5);
  EXPECT_EQ(timeline->getCurrentFrame(), 7);
}

TEST_F(TimelinePlayerTest, StoppingTheNodesActionsEndsTheTimeline) {
  Ref<TimelinePlayer> timeline = runTimeline();
  timeline->play(0, 20, true);
  // Five more steps of a loop that still ran would bring x to 50, so an unchanged x shows that it
  // has ended.
  root_->stopAllActions();
  EXPECT_FALSE(timeline->isPlaying());
  const float x = box_->getPositionX();
  runFrames(5);
  EXPECT_FLOAT_EQ(box_->getPositionX(), x);
}

TEST_F(TimelinePlayerTest, AFileOfThirtyFramesASecondAdvancesEveryOtherFrame) {
  Ref<Node> half = loadIntoScene("half_rate.csb");
  Ref<TimelinePlayer> timeline = LayoutLoader::createTimeline("half_rate.csb");
  half->runAction(timeline);
  timeline->play(0, 10, false);
  std::vector<int> frames;
  for (int i = 0; i < 6; ++i) {
    runFrames(1);
    frames.push_back(timeline->getCurrentFrame());
  }
  // Half a frame is carried over from step to step, and the whole part is shown: step 3 stands at
  // 1.5 and shows 1, step 4 shows 2. The 14 steps after these make 20, which is frame 10.
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  runFrames(14);
  EXPECT_EQ(timeline->getCurrentFrame(), 10);
  EXPECT_NEAR(half->getPositionX(), 10, 1e-3);
}

TEST(TimelineEaseTest, ProgressOfEachEase) {
  struct Case {
    TimelineEase ease;
    float t, expected;
  };
  // The expected values fit t² for ease-in, 1 − (1 − t)² for ease-out and, for ease-in-out, 2t² in
  // the first half: 2 × 0.25² = 0.125. Hold stays at 0 short of the end. Progress outside 0 to 1
  // is clamped before use, which the last two rows test.
  const Case cases[] = {
      {TimelineEase::Linear, 0.25f, 0.25f}, {TimelineEase::Hold, 0.9f, 0.0f},
      {TimelineEase::EaseIn, 0.5f, 0.25f},  {TimelineEase::EaseOut, 0.5f, 0.75f},
      {TimelineEase::EaseInOut, 0.25f, 0.125f}, {TimelineEase::EaseInOut, 0.75f, 0.875f},
      {TimelineEase::BackOut, 0.0f, 0.0f},  {TimelineEase::BackOut, 1.0f, 1.0f},
      {TimelineEase::Linear, 1.5f, 1.0f},   {TimelineEase::Linear, -1.0f, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(easedProgress(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease) << " at " << c.t;
  // The clamp must not cut the result, or this ease would lose its overshoot.
  EXPECT_GT(easedProgress(TimelineEase::BackOut, 0.7f), 1.0f) << "back-out overshoots before it settles";
}

}  // namespace
