#pragma once
// Between the engine's value types and Chipmunk's; private to the physics
// library and its benchmark.

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "engine/core/Geometry.h"
#include "engine/physics/BodyDefinition.h"

namespace engine::physics_detail {

inline cpVect toChipmunk(Vec2 v) { return cpv(v.x, v.y); }
inline Vec2 fromChipmunk(cpVect v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }
inline bool isFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

inline cpBodyType toChipmunk(BodyType type) {
  switch (type) {
    case BodyType::Static: return CP_BODY_TYPE_STATIC;
    case BodyType::Kinematic: return CP_BODY_TYPE_KINEMATIC;
    case BodyType::Dynamic: break;
  }
  return CP_BODY_TYPE_DYNAMIC;
}

}  // namespace engine::physics_detail
