#pragma once
// The test every polygon passes before it reaches Chipmunk, which aborts the
// process on degenerate shapes. Clockwise outlines (the maps and the cutting
// code produce them) are accepted and handed on reversed.

#include <span>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/physics/PhysicsResult.h"

namespace engine {

// Square design units; anything smaller is a sliver that can't carry mass.
inline constexpr float kMinimumPolygonArea = 0.01f;
// Consecutive vertices closer than this count as one.
inline constexpr float kVertexMergeDistance = 1e-3f;

struct PolygonCheck {
  PhysicsError error = PhysicsError::None;
  std::vector<Vec2> counterClockwise;  // the usable outline; empty when refused
  float area = 0.0f;

  bool ok() const { return error == PhysicsError::None; }
};

PolygonCheck checkPolygon(std::span<const Vec2> vertices);

}  // namespace engine
