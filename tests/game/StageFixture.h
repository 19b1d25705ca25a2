/*
 * Sets up, drives and inspects a complete stage for the tests that derive from it. A test first
 * writes a stage row with insertStage, then calls start, which builds the scene from the current
 * stage and returns its layer. After that, frames and runUntil advance the game while swipe
 * injects strokes between frames. SetUp puts the shared engine singletons into a known state and
 * TearDown clears them again, because they outlive a single test.
 */
#pragma once
// A stage played in-process: a real encrypted database in a temporary
// folder with the stage's row, the physics tuning in DataManager, the
// silent sound backend, and the stage run through the scene stack frame by
// frame. Strokes go through the touch dispatcher, as a finger's would.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "DataManagerTestSupport.h"
#include "engine/EngineTestSupport.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/ActionRunner.h"
#include "engine/core/FrameScheduler.h"
#include "engine/core/Log.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/files/FileLocator.h"
#include "engine/host/FrameLoop.h"
#include "engine/physics/PhysicsBodyComponent.h"
#include "engine/render/Texture.h"
#include "game/PhysicsWorldScene.h"
#include "ui/SoundManager.h"

namespace game_test {

// When the file yields no text the result is empty rather than a failure, so a misspelt name shows
// up later, as a stage without its contents.
inline std::string fixtureText(const std::string& name) {
  return engine::readWholeFile(std::string(CLEAVIX_SOURCE_DIR) + "/tests/game/fixtures/" + name).value_or("");
}

// The node must carry a physics body. The check is an EXPECT because the ASSERT macros can only be
// used in functions that return nothing.
inline engine::PhysicsBody& bodyOf(const engine::Ref<engine::Node>& node) {
  engine::PhysicsBody* body = engine::PhysicsBodyComponent::bodyOf(*node);
  EXPECT_NE(body, nullptr);
  return *body;
}

// Files, images and layouts from `root` with the game's search paths; an
// empty root goes back to none (nothing found, every picture stands in).
inline void useResources(const std::string& root) {
  engine::FileLocator& files = engine::FileLocator::shared();
  files.setResourceRoot(root);
  // Paths are added one by one below, so those of an earlier call have to go first.
  files.clearSearchPaths();
  if (root.empty()) {
    engine::TextureStore::shared().setPathResolver(nullptr);
    return;
  }
  files.addSearchPath("partsImage");
  files.addSearchPath("res");
  // The resolver captures nothing and asks the shared locator at each lookup, so it stays valid
  // after this function returns.
  engine::TextureStore::shared().setPathResolver(
      [](std::string_view name) { return engine::FileLocator::shared().fullPathFor(name); });
}

class StageFixture : public data_test::DataManagerTest {
 protected:
  void SetUp() override {
    DataManagerTest::SetUp();
    makeInstalledDatabase(9);
    resetEngine();
    // With a fixed seed, random choices repeat from run to run, which the tests that count frames
    // depend on.
    engine::setFixedRandomSeed(7);
    sound = &engine::SoundPlayer::shared().useSilentBackend();
    SoundManager::getInstance()->seSwitch = true;
    SoundManager::getInstance()->bgmSwitch = false;
    // Cleared here and again in TearDown, so that a hook one test installs cannot act in the next.
    stageScreenHooks() = {};
    DataManager& d = data();
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, float>>{
             {"enemyFriction", 0.5f}, {"enemyRestitution", 0.0f}, {"enemyDensity", 1.0f},
             {"enemyLongitudinalMovement", 60.0f}, {"enemyCrosswiseMovement", 20.0f}, {"floorFriction", 0.5f},
             {"floorRestitution", 0.0f}, {"blockFriction", 0.6f}, {"blockRestitution", 0.0f},
             {"blockDensity", 1.5f}, {"worldSpeed", 10.0f}, {"cutEffect", 12.0f}})
      d.setPhysicsParameter(name, value);
    // Tests insert their row under this same id; one that plays another stage has to change both.
    d.currentStage = 5;
    d.isBonusMode = false;
    d.isTutorialNeeded = true;
  }

  void TearDown() override {
    resetEngine();
    stageScreenHooks() = {};
    DataManagerTest::TearDown();
  }

  static void resetEngine() { engine::testing::resetEngine(); }

  // The rates are passed in the row's order, the second before the first: (5, 3, map, 67, 34,
  // "normal") becomes the row 5, normal, 3, 67, 34, map. Rows set earlier are replaced. A failed
  // insert marks the test as failed but returns only from this helper, so the caller carries on.
  void insertStage(int id, int cutLimit, const std::string& map, int crushRate2 = 60, int crushRate1 = 30,
                   const std::string& level = "easy") {
    StageDAO& stages = *StageDAO::getInstance();
    stages.rows = {{std::to_string(id), level, std::to_string(cutLimit), std::to_string(crushRate2),
                    std::to_string(crushRate1), map}};
    ASSERT_EQ(stages.insertParseData(), 0);
  }

  // Builds the current stage and lets it come on screen.
  PhysicsWorldScene& start() {
    // One frame runs in here already, so a test that calls frames(31) next has played 32 in total.
    scene = PhysicsWorldScene::createScene();
    engine::SceneStack::shared().runWithScene(scene);
    frames(1);
    PhysicsWorldScene* layer = PhysicsWorldScene::current();
    EXPECT_NE(layer, nullptr);
    return *layer;
  }

  static void frames(int count) {
    for (int i = 0; i < count; ++i) engine::FrameLoop::shared().runFrame();
  }
  // Frames until `done` holds; false when it never did.
  static bool runUntil(const std::function<bool()>& done, int most) {
    // The condition is tested before each frame and once more after the last. One that already
    // holds costs no frame, and a condition with side effects sees each state along the way.
    for (int i = 0; i < most; ++i) {
      if (done()) return true;
      engine::FrameLoop::shared().runFrame();
    }
    return done();
  }

  // All three events arrive without a frame in between, so nothing moves during the stroke and its
  // result can be checked at once. Each event carries the position, the previous position and the
  // start.
  static void swipe(engine::Vec2 from, engine::Vec2 to) {
    auto& touches = engine::TouchDispatcher::shared();
    const engine::Vec2 middle = (from + to) * 0.5f;
    touches.dispatch(engine::TouchPhase::Began, {1, from, from, from});
    touches.dispatch(engine::TouchPhase::Moved, {1, middle, from, from});
    touches.dispatch(engine::TouchPhase::Ended, {1, to, middle, from});
  }

  // Expects the bare file name and adds the folder itself. Plays are counted since the recorder
  // was last cleared, whatever their volume.
  int effectsPlayed(const std::string& file) const {
    return static_cast<int>(std::count_if(sound->calls().begin(), sound->calls().end(), [&](const engine::SoundCall& call) {
      return call.operation == "playEffect" && call.path == "sound/" + file;
    }));
  }

  // A cut takes the old block out of the world, so the bodies are filtered instead of trusting the
  // list's size.
  static int bodiesInWorld(const std::vector<PhysicsWorldScene::BodyRef>& bodies) {
    return static_cast<int>(std::count_if(bodies.begin(), bodies.end(), [](const auto& body) { return body->isInWorld(); }));
  }

  // Borrowed from the sound player in SetUp; the fixture does not delete it.
  engine::RecordingSoundBackend* sound = nullptr;
  engine::Ref<engine::Scene> scene;
  engine::LogCapture logs;
};

}  // namespace game_test
