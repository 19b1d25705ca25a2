#pragma once
// Reaches the stage's private steps that a test drives one at a time.

#include "game/PhysicsWorldScene.h"

class StageTestAccess {
 public:
  static bool stageHasSettled(PhysicsWorldScene& stage) { return stage.stageHasSettled(); }
};
