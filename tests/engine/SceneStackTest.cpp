/*
 * Checks when scene changes take effect and which callbacks the scenes get, in what order.
 * Requests to SceneStack are queued and carried out as frames run, so each test makes its
 * requests, runs frames and then compares a record. RecordingScene writes its callbacks into a
 * Journal, stamped with the frame number that runJournaled advances. The scenes hold a reference
 * to that journal, so the tests reset the engine before the journal goes out of scope.
 */
#include <optional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"

namespace engine {
namespace {

using SceneStackTest = testing::EngineTest;
using testing::runFrames;

// Records what happens to a scene, by frame.
struct Journal {
  // Entries read "frame name event", such as "15 B enter".
  std::vector<std::string> lines;
  int frame = 0;
};

// Each override calls Scene first and notes the event afterwards, so the entry marks the end of
// the base class's work.
class RecordingScene : public Scene {
 public:
  RecordingScene(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
  void onEnter() override {
    Scene::onEnter();
    note("enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    note("ready");
  }
  void onExit() override {
    Scene::onExit();
    note("exit");
  }
  void cleanup() override {
    Scene::cleanup();
    note("cleanup");
  }

 private:
  void note(const char* what) { journal_.lines.push_back(std::to_string(journal_.frame) + " " + name_ + " " + what); }
  std::string name_;
  // Not owned: the journal must outlive the scene, including the exit and cleanup that a reset can
  // still bring about.
  Journal& journal_;
};

Ref<Scene> recording(const std::string& name, Journal& journal) {
  Ref<Scene> scene = create<RecordingScene>(name, journal);
  // The trace name is what the tests read back from runningScene and in the observer.
  scene->setTraceName(name);
  return scene;
}

void runJournaled(Journal& journal, int frames) {
  for (int i = 0; i < frames; ++i) {
    // Counted before the frame runs, so events carry the number of the frame they happen in,
    // starting at 1.
    ++journal.frame;
    FrameLoop::shared().runFrame();
  }
}

// Runs scene A and starts the journal afresh, as frame 0.
void startWithSceneA(Journal& journal) {
  SceneStack::shared().runWithScene(recording("A", journal));
  runJournaled(journal, 1);
  // Drops A's own enter and ready, so the record begins with the change under test.
  journal.lines.clear();
  journal.frame = 0;
}

TEST_F(SceneStackTest, ReplacePushPopTable) {
  Journal journal;
  auto& stack = SceneStack::shared();
  stack.runWithScene(recording("A", journal));
  runJournaled(journal, 1);
  stack.pushScene(recording("B", journal));
  runJournaled(journal, 1);
  // The depth is read after a frame has run, since pushScene only queues the change.
  EXPECT_EQ(stack.depth(), 2u);
  stack.popScene();
  runJournaled(journal, 1);
  stack.replaceScene(recording("C", journal));
  runJournaled(journal, 1);
  EXPECT_EQ(stack.depth(), 1u);
  EXPECT_EQ(stack.runningScene()->getTraceName(), "C");
  const std::vector<std::string> expected = {
      "1 A enter", "1 A ready",                              // run
      "2 A exit", "2 B enter", "2 B ready",                  // push: A paused, not cleaned
      "3 B exit", "3 B cleanup", "3 A enter", "3 A ready",   // pop: A back
      "4 A exit", "4 A cleanup", "4 C enter", "4 C ready",   // replace
  };
  EXPECT_EQ(journal.lines, expected);
  resetEngine();  // while the journal is alive
}

TEST_F(SceneStackTest, FadeTimingInFramesTable) {
  struct Case {
    float seconds;
    // The scenes change at the middle of the fade and the new one is ready at its end: 1.8 s is
    // 108 frames, with the switch on 54. A fade of a single frame has its middle rounded down to
    // 0, so it switches in the request's own frame.
    int switchFrame;  // frames after the request's frame
    int readyFrame;
  };
  const Case cases[] = {{0.5f, 15, 30}, {1.0f, 30, 60}, {1.8f, 54, 108}, {1.0f / 60, 0, 1}};
  for (const Case& c : cases) {
    Journal journal;
    auto& stack = SceneStack::shared();
    startWithSceneA(journal);
    // The request is made during frame 0 of the count.
    stack.replaceScene(recording("B", journal), Fade{c.seconds, Color3::white()});
    // Run directly and not through runJournaled, so the journal still says 0 during the frame that
    // takes up the request.
    FrameLoop::shared().runFrame();
    // Two frames more than needed, so that a late or repeated callback would show up in the
    // record.
    runJournaled(journal, c.readyFrame + 2);
    const std::vector<std::string> expected = {
        std::to_string(c.switchFrame) + " A exit", std::to_string(c.switchFrame) + " A cleanup",
        std::to_string(c.switchFrame) + " B enter", std::to_string(c.readyFrame) + " B ready"};
    EXPECT_EQ(journal.lines, expected) << c.seconds << " s";
    resetEngine();  // while the journal is alive
  }
}

TEST_F(SceneStackTest, ChangesRequestedDuringAFadeWaitTheirTurn) {
  Journal journal;
  auto& stack = SceneStack::shared();
  startWithSceneA(journal);
  stack.replaceScene(recording("B", journal), Fade{0.5f, Color3::black()});
  // C waits until B is ready on frame 30. Its fade then begins on frame 31, which counts as its
  // frame 0, so the switch comes on 31 + 15 = 46 and ready on 31 + 30 = 61.
  stack.replaceScene(recording("C", journal), Fade{0.5f, Color3::black()});
  FrameLoop::shared().runFrame();
  runJournaled(journal, 70);
  const std::vector<std::string> expected = {
      "15 A exit", "15 A cleanup", "15 B enter", "30 B ready",
      "46 B exit", "46 B cleanup", "46 C enter", "61 C ready"};
  EXPECT_EQ(journal.lines, expected);
  EXPECT_EQ(stack.runningScene()->getTraceName(), "C");
  resetEngine();
}

TEST_F(SceneStackTest, TouchesAreOffDuringAFade) {
  auto& stack = SceneStack::shared();
  Ref<Scene> first = Scene::create();
  stack.runWithScene(first);
  runFrames(1);
  int began = 0;
  Ref<TouchListener> listener = TouchListener::create();
  listener->onBegan = [&](const Touch&) { return ++began > 0; };
  TouchDispatcher::shared().addListener(listener, -1);
  stack.replaceScene(Scene::create(), Fade{0.5f, Color3::black()});
  // One frame starts the 30-frame fade, so the first touch falls inside it. The 40 frames run
  // later carry it past the end, and the same touch then gets through.
  runFrames(1);
  TouchDispatcher::shared().dispatch(TouchPhase::Began, Touch{});
  EXPECT_EQ(began, 0);
  runFrames(40);
  TouchDispatcher::shared().dispatch(TouchPhase::Began, Touch{});
  EXPECT_EQ(began, 1);
}

TEST_F(SceneStackTest, ObserverSeesEverySceneThatBecomesRunning) {
  std::vector<std::string> seen;
  auto& stack = SceneStack::shared();
  stack.setSceneChangeObserver([&](Scene& scene) { seen.push_back(scene.getTraceName()); });
  Journal journal;
  stack.runWithScene(recording("Title", journal));
  stack.pushScene(recording("Pause", journal), Fade{0.2f, Color3::black()});
  // All three requests are queued before any frame runs. The 0.2 s fade takes 12 frames, so 30 are
  // enough for the push and the pop after it; the pop makes Title running again, hence its second
  // entry.
  stack.popScene();
  runFrames(30);
  // The observer refers to the local list, so it is taken off before the reset, which then adds
  // nothing to the record.
  stack.setSceneChangeObserver(nullptr);
  resetEngine();
  EXPECT_EQ(seen, (std::vector<std::string>{"Title", "Pause", "Title"}));
}

TEST_F(SceneStackTest, PoppingTheLastSceneLeavesTheStackEmpty) {
  auto& stack = SceneStack::shared();
  stack.runWithScene(Scene::create());
  stack.popScene();
  stack.popScene();  // nothing left: ignored
  runFrames(3);
  EXPECT_EQ(stack.runningScene(), nullptr);
  EXPECT_FALSE(stack.hasPendingChanges());
}

}  // namespace
}  // namespace engine
