/*
 * Runs a stage frame by frame on the engine's shared singletons and feeds it a plan as script
 * text. The order is prepareSimulation once, then open, setPlan and repeated step calls, with
 * outcome read from the layer at any point; play does all of this after the preparation. Stage
 * frames are the frame loop's count less origin_. Since scenes, actions, touches and the script
 * player are shared by the process, only one simulation can be alive at a time.
 */
#include "StageSimulation.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "InputScript.h"
#include "ScriptPlayer.h"
#include "app/DesignResolution.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/ActionRunner.h"
#include "engine/core/FrameScheduler.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/files/FileLocator.h"
#include "engine/host/FrameLoop.h"
#include "engine/render/Texture.h"
#include "engine/physics/PhysicsBodyComponent.h"
#include "game/PhysicsWorldScene.h"
#include "ui/SoundManager.h"

namespace solve {
namespace {

// Where a lesson is tapped away: the middle of the play area, clear of the
// stage display's menu button.
constexpr engine::Vec2 kLessonTap{480, 700};
// A lesson takes a tap only once it has played in; tapping every so often
// catches that moment without knowing each lesson's timing.
constexpr std::int64_t kLessonTapInterval = 20;
// Frames at rest before the world counts as come to rest.
constexpr std::int64_t kRestFrames = 20;

DataManager& data() { return *DataManager::getInstance(); }

// Runs both before a stage opens and when a simulation is destroyed, so no scene, action,
// scheduled call or touch carries over from one run to the next.
void resetEngineState() {
  engine::SceneStack::shared().clear();
  engine::ActionRunner::shared().clear();
  engine::FrameScheduler::shared().clear();
  engine::TouchDispatcher::shared().clear();
  engine::FrameLoop::shared().reset();
}

host::ScriptPlayer& player() {
  static host::ScriptPlayer shared;
  return shared;
}

}  // namespace

// Coordinates are rounded to one decimal here. A stroke at frame 30 from (100, 200) to (300, 200)
// lasting 6 gives "30 swipe 100.0 200.0 300.0 200.0 6"; a lesson tap at frame 40 gives "40 down
// 480 700" and "40 up 480 700".
std::string planScript(const Plan& plan) {
  std::string script;
  char line[160];
  for (const Stroke& stroke : plan.strokes) {
    std::snprintf(line, sizeof line, "%lld swipe %.1f %.1f %.1f %.1f %d\n", static_cast<long long>(stroke.frame),
                  stroke.from.x, stroke.from.y, stroke.to.x, stroke.to.y, stroke.duration);
    script += line;
  }
  // After the strokes: at one frame the host plays the file's lines in
  // order, and the simulation taps after the plan's touches.
  for (std::int64_t frame : plan.lessonTaps) {
    std::snprintf(line, sizeof line, "%lld down %.0f %.0f\n%lld up %.0f %.0f\n", static_cast<long long>(frame),
                  kLessonTap.x, kLessonTap.y, static_cast<long long>(frame), kLessonTap.x, kLessonTap.y);
    script += line;
  }
  return script;
}

// Text after # is cut first, and a line that doesn't begin with a number, such as a blank one, is
// skipped. A swipe with a missing value falls through to the error branch, as an unknown command
// does.
std::optional<Plan> planFromScript(const std::string& script, std::string* error) {
  Plan plan;
  std::istringstream lines(script);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (auto comment = line.find('#'); comment != std::string::npos) line.erase(comment);
    std::istringstream words(line);
    long long frame = 0;
    std::string command;
    if (!(words >> frame)) continue;
    words >> command;
    Stroke stroke;
    stroke.frame = frame;
    float x = 0, y = 0;
    if (command == "swipe" && words >> stroke.from.x >> stroke.from.y >> stroke.to.x >> stroke.to.y >> stroke.duration) {
      plan.strokes.push_back(stroke);
    } else if (command == "down" && words >> x >> y) {
      // Only the frame is kept: x and y are read to check that they are there, and planScript
      // writes the tap back at kLessonTap. The matching "up" adds nothing.
      plan.lessonTaps.push_back(frame);
    } else if (command != "up") {
      *error = "line " + std::to_string(number) + ": not a plan's swipe or tap";
      return std::nullopt;
    }
  }
  return plan;
}

void prepareSimulation(const SimulationSettings& settings) {
  engine::FileLocator& files = engine::FileLocator::shared();
  files.setResourceRoot(settings.resourceDirectory);
  files.clearSearchPaths();
  files.addSearchPath("partsImage");
  files.addSearchPath("res");
  engine::TextureStore::shared().setPathResolver(
      [](std::string_view name) { return engine::FileLocator::shared().fullPathFor(name); });
  engine::Screen& screen = engine::Screen::shared();
  screen.setWindowPixels(settings.windowWidth, settings.windowHeight);
  screen.setDesignSize(designSizeForScreen(settings.windowWidth, settings.windowHeight));
  engine::SoundPlayer::shared().useSilentBackend();
  SoundManager::getInstance()->seSwitch = false;
  SoundManager::getInstance()->bgmSwitch = false;
  engine::setFixedRandomSeed(settings.seed);
  for (const auto& [name, value] : settings.physics) data().setPhysicsParameter(name, value);
}

bool StageSimulation::open(const DirectStage& stage, std::string* error) {
  resetEngineState();
  data().isTutorialActive = false;
  data().isResumingFromPause = false;
  // Read after the reset, which also acts on the frame loop, and before the stage is built. Every
  // stage frame is counted from here, so setPlan has to come after open.
  origin_ = engine::FrameLoop::shared().frame();
  layer_ = openStageDirectly(stage, error);
  player() = host::ScriptPlayer();
  player().startAt(origin_);
  return layer_ != nullptr;
}

StageSimulation::~StageSimulation() { resetEngineState(); }

std::int64_t StageSimulation::frame() const { return engine::FrameLoop::shared().frame() - origin_; }

// The plan goes through its script text instead of straight to the player, so the run uses the
// rounded values a saved script would hold: 123.46 is played as 123.5.
void StageSimulation::setPlan(const Plan& plan) {
  plan_ = plan;
  const host::ParsedScript parsed = host::parseInputScript(planScript(plan_));
  player() = host::ScriptPlayer(parsed.events);
  player().startAt(origin_);
}

bool StageSimulation::lessonShown() const { return layer_->tutorialPause && data().isTutorialActive; }

bool StageSimulation::ended() const { return layer_->resultShown && layer_->getResultLayer() != nullptr; }

// A body at exactly `speed` still counts as resting. Enemies without a parent node are passed
// over, and a movable enemy is looked at only once it is stunned.
bool StageSimulation::atRest(float speed) const {
  for (const auto& body : layer_->sliceableBodies)
    if (body->isInWorld() && body->velocity().length() > speed) return false;
  for (std::size_t k = 0; k < layer_->enemies.size(); ++k) {
    if (layer_->enemyMovable[k] && !layer_->enemyStunned[k]) continue;
    if (!layer_->enemies[k]->getParent()) continue;
    if (const engine::PhysicsBody* body = engine::PhysicsBodyComponent::bodyOf(*layer_->enemies[k]))
      if (body->isInWorld() && body->velocity().length() > speed) return false;
  }
  return true;
}

// The plan's touches go first, then a lesson tap, then the frame, matching the order of lines in
// planScript. Needs a successful open, since layer_ is used unchecked.
void StageSimulation::step() {
  const std::int64_t now = engine::FrameLoop::shared().frame();
  player().play(now);
  // Not before the stage is on screen: on the host the scene before it
  // would take the tap.
  const bool onScreen = engine::SceneStack::shared().runningScene() == layer_->getParent();
  // A tap waits while the plan's stroke holds the finger down. Each one is recorded with its stage
  // frame, so the script can repeat it; after a tap at frame 40 the next comes at 60 at the
  // earliest.
  if (onScreen && lessonShown() && !player().finger().pressed() && frame() >= nextTapAllowed_) {
    player().finger().down(kLessonTap);
    player().finger().up(kLessonTap);
    plan_.lessonTaps.push_back(frame());
    nextTapAllowed_ = frame() + kLessonTapInterval;
  }
  engine::FrameLoop::shared().runFrame(false);
  // Rest must last without a break: if it is first seen at frame 50 and still holds at 70,
  // restFrame_ becomes 50, while any movement in between starts the count again. Once set, it
  // stays. Frames here are at least 1, so 0 can mean "not yet".
  if (frame() > plan_.lastStrokeEnd() && atRest()) {
    if (restSince_ < 0) restSince_ = frame();
    if (frame() - restSince_ >= kRestFrames && restFrame_ == 0) restFrame_ = restSince_;
  } else {
    restSince_ = -1;
  }
}

Outcome StageSimulation::outcome() const {
  Outcome out;
  out.ended = ended();
  out.stars = layer_->clearLevel;
  out.enemies = layer_->totalEnemies;
  out.defeated = layer_->totalEnemies - layer_->enemyCount;
  // Stunned enemies whose node has left its parent are not counted.
  for (std::size_t k = 0; k < layer_->enemyStunned.size(); ++k)
    if (layer_->enemyStunned[k] && layer_->enemies[k]->getParent()) out.stunned += 1;
  out.cutsUsed = layer_->cutCount;
  // The frame that showed the result is the one just run.
  out.endFrame = out.ended ? frame() - 1 : frame();
  out.restFrame = restFrame_;
  return out;
}

Outcome StageSimulation::play(const DirectStage& stage, Plan& plan, bool stopAtRest, int capFrames) {
  StageSimulation simulation;
  std::string error;
  // When the stage can't be opened the caller gets a default Outcome, with no enemies and ended
  // false; the reason is dropped and the plan is left as it was.
  if (!simulation.open(stage, &error)) return {};
  // The taps come again as the lessons come: the run is the same.
  plan.lessonTaps.clear();
  simulation.setPlan(plan);
  // With a last stroke lifting at frame 36 and a cap of 900, the loop stops at frame 936 at the
  // latest.
  const std::int64_t until = plan.lastStrokeEnd() + capFrames;
  while (!simulation.ended() && simulation.frame() < until) {
    if (stopAtRest && simulation.restFrame_ > 0) break;
    simulation.step();
  }
  Outcome out = simulation.outcome();
  plan.lessonTaps = simulation.plan().lessonTaps;
  return out;
}

}  // namespace solve
