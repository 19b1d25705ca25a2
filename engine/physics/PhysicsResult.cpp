/*
 * Turns a refusal code into fixed English text; the strings are literals, so callers never free
 * them.
 */
#include "engine/physics/PhysicsResult.h"

namespace engine {

const char* describe(PhysicsError error) {
  switch (error) {
    case PhysicsError::None: return "no error";
    case PhysicsError::TooFewVertices: return "a polygon needs at least 3 distinct vertices";
    case PhysicsError::NotFinite: return "a coordinate or parameter is not a finite number";
    case PhysicsError::NotConvex: return "the polygon is not convex";
    case PhysicsError::TooSmall: return "the shape is too small to carry mass";
    case PhysicsError::BadMaterial: return "density must be above 0, friction and restitution at least 0";
    case PhysicsError::WorldStepping: return "the world is stepping; do this from PhysicsWorld::runAfterStep";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // when a new one is left out.
  return "unknown error";
}

}  // namespace engine
