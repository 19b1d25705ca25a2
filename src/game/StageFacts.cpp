// The stage's game facts in the trace: one event per fact, so that a run
// can be read (and a plan checked) without guessing from sounds or pixels.

#include "engine/core/Trace.h"
#include "engine/host/FrameLoop.h"
#include "game/PhysicsWorldScene.h"

namespace {
DataManager& data() { return *DataManager::getInstance(); }
}  // namespace

// Counted from startFrame_, so traces of a stage compare whatever the loop ran before it.
std::int64_t PhysicsWorldScene::stageFrame() const { return engine::FrameLoop::shared().frame() - startFrame_; }

void PhysicsWorldScene::traceStageStart() const {
  engine::trace("stage-start", {{"stageFrame", stageFrame()},
                                {"stage", data().currentStage},
                                {"bonus", data().isBonusMode},
                                {"enemies", totalEnemies},
                                {"cutLimit", cutLimit},
                                {"oneStar", starThreshold1},
                                {"twoStars", starThreshold2},
                                {"threeStars", starThreshold3},
                                {"map", mapRead_}});
}

// Reports the stroke left in lastStroke_ as exactly one event, either a cut or a refusal with its
// reason.
void PhysicsWorldScene::traceStroke() const {
  const StrokeTally& stroke = lastStroke_;
  if (stroke.blocksCut > 0) {
    // Pieces are derived, not measured: a cut block counts as two, so 3 blocks give 6 pieces.
    engine::trace("cut", {{"stageFrame", stageFrame()},
                          {"cut", cutCount},
                          {"blocks", stroke.blocksCut},
                          {"pieces", stroke.blocksCut * 2}});
    return;
  }
  // The first matching reason wins. A stroke made with no cuts left that also left slivers is
  // reported as "no cuts left".
  const char* why = stroke.outOfCuts        ? "no cuts left"
                    : stroke.endsInside > 0 ? "ends inside a block"
                    : stroke.slivers > 0    ? "a sliver"
                                            : "no block crossed";
  engine::trace("cut-refused", {{"stageFrame", stageFrame()}, {"why", why}});
}

// Here k is the enemy's index in the stage's lists, not its body tag, while the block is named by
// its tag.
void PhysicsWorldScene::traceEnemyFact(const char* event, int k, int blockTag) const {
  engine::trace(event, {{"stageFrame", stageFrame()}, {"enemy", k}, {"block", blockTag}});
}

// showResult calls this behind its check for an existing result layer, so a finished stage is
// reported once. The clear level and the enemy count must be final by then.
void PhysicsWorldScene::traceStageEnd() const {
  engine::trace("stage-end", {{"stageFrame", stageFrame()},
                              {"stars", clearLevel},
                              {"defeated", totalEnemies - enemyCount},
                              {"enemies", totalEnemies},
                              {"cutsUsed", cutCount}});
}
