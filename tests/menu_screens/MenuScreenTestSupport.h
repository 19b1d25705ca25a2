#pragma once
// The menu screens in-process: a real encrypted database in a temporary
// folder, the headless graphics device (so that images and texts have their
// real sizes), the build's resources, the silent sound backend, and the
// scene stack run frame by frame. Touches go through the touch dispatcher,
// as a finger's would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DataManagerTestSupport.h"
#include "engine/EngineTestSupport.h"
#include "engine/HeadlessGameSupport.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/ActionRunner.h"
#include "engine/core/FrameScheduler.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/Trace.h"
#include "engine/files/FileLocator.h"
#include "engine/host/FrameLoop.h"
#include "engine/layout/LayoutFile.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"
#include "game/StageScreens.h"
#include "ui/SoundManager.h"

namespace menu_test {

class MenuScreenTest : public data_test::DataManagerTest {
 protected:
  void SetUp() override {
    DataManagerTest::SetUp();
    resetEngine();
    ASSERT_TRUE(engine::testing::openHeadlessGame(CLEAVIX_RESOURCE_DIR, {"partsImage", "res"}));
    engine::LayoutFileCache::shared().purge();
    sound = &engine::SoundPlayer::shared().useSilentBackend();
    SoundManager* manager = SoundManager::getInstance();
    manager->seSwitch = true;
    manager->bgmSwitch = true;
    manager->bgmNotStarted = true;
    manager->bgmPath.clear();
    stageScreenHooks() = {};
    sceneChanges.clear();
    engine::SceneStack::shared().setSceneChangeObserver(
        [this](engine::Scene& scene) { sceneChanges.push_back(scene.getTraceName()); });
  }

  void TearDown() override {
    engine::closeTraceFile();
    engine::SceneStack::shared().setSceneChangeObserver(nullptr);
    resetEngine();
    DataManagerTest::TearDown();
  }

  static void resetEngine() { engine::testing::resetEngine(); }

  // `stages` normal stages, of which the first `playable` are playable;
  // the title's load follows with installProgress or loadProgress.
  void makeProgress(int stages, int playable, int bonusStages = 3) {
    makeInstalledDatabase(stages, bonusStages);
    if (playable > 1) {
      ASSERT_EQ(UserStateDAO::getInstance()->updateData("playable = 1", "id <= " + std::to_string(playable)), 0);
    }
  }
  // Loads the database into DataManager, as the title does.
  void loadProgress() {
    data().initialize();
    data().setVariousMessage();
  }
  void installProgress(int stages, int playable, int bonusStages = 3) {
    makeProgress(stages, playable, bonusStages);
    loadProgress();
  }

  // Runs the scene until its entry handler has run.
  void show(engine::Ref<engine::Scene> scene) {
    engine::SceneStack::shared().runWithScene(std::move(scene));
    frames(1);
  }

  template <class Layer>
  Layer* running() const {
    engine::Scene* scene = engine::SceneStack::shared().runningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
      if (auto* layer = dynamic_cast<Layer*>(child.get())) return layer;
    return nullptr;
  }

  // Frames without drawing; screenshots draw the frame they save.
  static void frames(int count) {
    for (int i = 0; i < count; ++i) engine::FrameLoop::shared().runFrame(false);
  }

  static void touch(engine::TouchPhase phase, engine::Vec2 at, engine::Vec2 start) {
    engine::TouchDispatcher::shared().dispatch(phase, {1, at, at, start});
  }
  static void tap(engine::Vec2 at) {
    touch(engine::TouchPhase::Began, at, at);
    touch(engine::TouchPhase::Ended, at, at);
  }
  static void tapNode(const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(centreOf(*node));
  }
  // A drag in `steps` moves, one frame apart.
  static void drag(engine::Vec2 from, engine::Vec2 to, int steps) {
    touch(engine::TouchPhase::Began, from, from);
    for (int i = 1; i <= steps; ++i) {
      frames(1);
      touch(engine::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / steps), from);
    }
    touch(engine::TouchPhase::Ended, to, from);
  }

  // Frames "stage_frame_001" to "_009" of a page that are shown.
  static int visibleFrames(const engine::Node& page) {
    int count = 0;
    for (int slot = 1; slot <= 9; ++slot) {
      char name[32];
      std::snprintf(name, sizeof name, "stage_frame_%03d", slot);
      const engine::Node* frame = page.getChildByName(name);
      if (frame && frame->isVisible()) ++count;
    }
    return count;
  }

  // Draws the frame and saves it in the build's test-output folder; the path.
  static std::string saveFrame(const std::string& name) {
    // Labels take their size when first drawn; the game draws every frame,
    // so its second drawing is what a player sees.
    engine::FrameLoop::shared().drawFrame();
    engine::FrameLoop::shared().drawFrame();
    const std::string directory = std::string(CLEAVIX_BINARY_DIR) + "/test-output";
    std::filesystem::create_directories(directory);
    const std::string path = directory + "/" + name;
    EXPECT_TRUE(engine::GraphicsDevice::saveScreenshot(path));
    return path;
  }
  static engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
  }

  int effectsPlayed(const std::string& file) const { return callsOf("playEffect", "sound/" + file); }
  int callsOf(const std::string& operation, const std::string& path = {}) const {
    return static_cast<int>(std::count_if(sound->calls().begin(), sound->calls().end(), [&](const engine::SoundCall& call) {
      return call.operation == operation && (path.empty() || call.path == path);
    }));
  }

  // A stage row that the gameplay can build, in `table` (normal or bonus).
  static void insertPlayableStage(SQLiteDAO& table, int id) {
    const std::string map =
        engine::readWholeFile(std::string(CLEAVIX_SOURCE_DIR) + "/tests/game/fixtures/floor-only.tmx").value_or("");
    ASSERT_FALSE(map.empty());
    table.rows = {{std::to_string(id), "easy", "3", "60", "30", map}};
    ASSERT_EQ(table.insertParseData(), 0);
  }

  // The advertising calls traced since the trace file was opened.
  void recordTrace() { ASSERT_TRUE(engine::openTraceFile(tracePath())); }
  std::vector<std::string> adCalls() const {
    std::vector<std::string> calls;
    std::ifstream in(tracePath());
    const std::string marker = "\"event\":\"ad\",\"call\":\"";
    for (std::string line; std::getline(in, line);) {
      const auto at = line.find(marker);
      // The game's own calls; the SDK bridges' calls are traced as well.
      if (at == std::string::npos || line.find("::", at) != std::string::npos) continue;
      const auto start = at + marker.size();
      calls.push_back(line.substr(start, line.find('"', start) - start));
    }
    return calls;
  }
  std::string tracePath() const { return folder + "/trace.jsonl"; }

  // A cell of row 1 of a settings table, by column name.
  static std::string settingCell(SQLiteDAO& table, const char* column) { return table.getOneDataById(1, column); }

  engine::RecordingSoundBackend* sound = nullptr;
  std::vector<std::string> sceneChanges;
};

}  // namespace menu_test
