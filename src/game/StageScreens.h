#pragma once
// Where the stage hands over to the screens laid over it: the stage
// display, the lessons of the first stages, the pause menu and the result
// layer. The stage itself does the data side (counters, database, unlocks);
// a screen that is built installs its hook here once at start-up. A hook
// that is not installed leaves the stage playable without that screen.

#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

class PhysicsWorldScene;

enum class StageLesson {
  Swipe,        // stage 1 at the start: a swipe cuts blocks
  Counters,     // stage 2 at the start: the cut and enemy counters
  SwipeFinger,  // stage 3 at the start: the swipe, by the finger only
  BlueDefeats,  // stage 1, after the first defeat of a standing enemy
  RedStuns,     // stage 3, after the first stun of a standing enemy
};

struct StageScreenHooks {
  // Builds the stage display on the stage (counters, menu button, the text
  // advertisement band) once, at set-up.
  std::function<void(PhysicsWorldScene&)> buildDisplay;
  // Shows the counters again (after a cut, a defeat, and at set-up); the
  // stage's counters are already up to date when it runs.
  std::function<void(PhysicsWorldScene&)> refreshDisplay;
  // Lays a lesson over the stage and returns whether it is shown. The
  // lesson clears DataManager::isTutorialActive when it is dismissed.
  std::function<bool(PhysicsWorldScene&, StageLesson)> showLesson;
  // Lays the result layer over the stage after the result was stored;
  // returns it, and the stage keeps it as its result layer.
  std::function<engine::Ref<engine::Node>(PhysicsWorldScene&, int clearLevel, int defeated, int total)> showResultLayer;
  // The stage-select scene to return to, open at `stage`: the bonus stages'
  // one in bonus mode. The menus live above the stage, so the stage reaches
  // them only through this.
  std::function<engine::Ref<engine::Scene>(int stage, bool bonusMode)> makeSelectScene;
};

// The hooks the stage uses; they start as the game's own screens.
StageScreenHooks& stageScreenHooks();
// The game's screens: the display, the lessons and the result layer.
StageScreenHooks defaultStageScreenHooks();
