/*
 * Holds the accepted range and shipped value of each physics setting, and replaces a value outside
 * its range with the shipped one.
 */
#include "data/PhysicsTuning.h"

#include <cmath>

#include "engine/core/Log.h"

namespace {

// A density must stay above 0: the smallest taken is a hundredth.
constexpr PhysicsTuningRange kRanges[] = {
    {"enemyFriction", 0, 10, 0.5f},
    {"enemyRestitution", 0, 1, 0.2f},
    {"enemyDensity", 0.01, 100, 1.0f},
    {"enemyLongitudinalMovement", 0, 1000, 60},
    {"enemyCrosswiseMovement", 0, 1000, 20},
    {"floorFriction", 0, 10, 0.8f},
    {"floorRestitution", 0, 1, 0.1f},
    {"blockFriction", 0, 10, 0.6f},
    {"blockRestitution", 0, 1, 0.1f},
    {"blockDensity", 0.01, 100, 1.5f},
    {"worldSpeed", 0.1, 50, 10},
    {"cutEffect", 0, 1000, 12},
};

}  // namespace

std::span<const PhysicsTuningRange> physicsTuningRanges() { return kRanges; }

// Both ends are accepted: for enemyDensity 0.01 passes, while 0 is logged and gives 1. NaN and
// infinity also fall back. The check runs on the double, before it is narrowed to float.
float saneTuningValue(const PhysicsTuningRange& range, double value) {
  if (std::isfinite(value) && value >= range.lowest && value <= range.highest) return static_cast<float>(value);
  engine::logLine("physics tuning: %s %g is outside %g to %g; using %g", range.name, value, range.lowest,
                  range.highest, static_cast<double>(range.shipped));
  return range.shipped;
}
