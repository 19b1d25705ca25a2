#pragma once
// A stage played in this process without drawing: the game's own stage
// (world, rules, slicing, lessons and result layer), opened the way the
// host opens it and fed a plan through the host's script player, so that
// what a simulation shows is what `cleavix --stage N --script PLAN` plays.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "game/DirectStageStart.h"

class PhysicsWorldScene;

namespace solve {

// One straight stroke of a plan, in stage frames and design units.
struct Stroke {
  std::int64_t frame = 0;
  engine::Vec2 from, to;
  int duration = 6;
};

// A plan: strokes, and the taps that dismiss lessons (found while playing).
struct Plan {
  std::vector<Stroke> strokes;
  std::vector<std::int64_t> lessonTaps;
  // The stage frame on which the last stroke lifts; 0 without strokes.
  std::int64_t lastStrokeEnd() const {
    return strokes.empty() ? 0 : strokes.back().frame + strokes.back().duration;
  }
};

// The plan as a host script, its frames counted from the stage's start.
std::string planScript(const Plan& plan);
// A plan read back from such a script (its swipes and taps); nothing when
// the script is malformed or holds other commands.
std::optional<Plan> planFromScript(const std::string& script, std::string* error);

struct Outcome {
  bool ended = false;  // the result came (else the run hit its frame cap)
  int stars = 0;
  int defeated = 0;
  int stunned = 0;
  int enemies = 0;
  int cutsUsed = 0;
  std::int64_t endFrame = 0;   // stage frame of the result, or of the cap
  std::int64_t restFrame = 0;  // first frame at rest after the last stroke
};

struct SimulationSettings {
  std::string resourceDirectory;
  std::map<std::string, float> physics;
  int windowWidth = 640;
  int windowHeight = 1136;
  long seed = 1;
};

// Once per process, before the first stage.
void prepareSimulation(const SimulationSettings& settings);

// A stage being simulated.
class StageSimulation {
 public:
  // Opens the stage; false (with the reason) when it can't be built.
  bool open(const DirectStage& stage, std::string* error);
  ~StageSimulation();

  PhysicsWorldScene& layer() { return *layer_; }
  std::int64_t frame() const;  // stage frame: 0 on the stage's first frame
  // One frame: the plan's touches due now, lesson taps when a lesson
  // waits, then the frame itself.
  void step();
  void setPlan(const Plan& plan);
  const Plan& plan() const { return plan_; }
  bool lessonShown() const;
  bool ended() const;
  // No block or standing enemy moving; hopping enemies and gondolas move by design.
  bool atRest(float speed = 2.0f) const;
  Outcome outcome() const;

  // Plays `plan` to its end: until the result, or `capFrames` after the
  // last stroke, or (with `stopAtRest`) once the world has come to rest
  // after it. The plan comes back with the lesson taps it needed.
  static Outcome play(const DirectStage& stage, Plan& plan, bool stopAtRest, int capFrames = 900);

 private:
  PhysicsWorldScene* layer_ = nullptr;
  std::int64_t origin_ = 0;
  Plan plan_;
  std::int64_t nextTapAllowed_ = 0;
  std::int64_t restSince_ = -1;
  std::int64_t restFrame_ = 0;
};

}  // namespace solve
