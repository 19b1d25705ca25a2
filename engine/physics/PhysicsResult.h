#pragma once
// Why the world refused to make a body. Shapes and materials often come from
// downloaded master data or from cutting polygons, so a bad one is an answer
// the caller must look at, never an abort inside the physics library.

#include "engine/core/RefCounted.h"

namespace engine {

class PhysicsBody;

enum class PhysicsError {
  None,
  TooFewVertices,  // fewer than 3 distinct vertices
  NotFinite,       // a coordinate, size or parameter is NaN or infinite
  NotConvex,       // concave, self-intersecting or folded back on itself
  TooSmall,        // area (or radius, or side) at or below the minimum
  BadMaterial,     // density not above 0, or negative friction or restitution
  WorldStepping,   // asked during a step; do it from PhysicsWorld::runAfterStep
};

const char* describe(PhysicsError error);

struct BodyResult {
  Ref<PhysicsBody> body;  // null when refused
  PhysicsError error = PhysicsError::None;

  explicit operator bool() const { return error == PhysicsError::None; }
};

}  // namespace engine
