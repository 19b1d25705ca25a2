#pragma once
// What a body is made of, given once when it is created. Units: design units
// for lengths, radians counter-clockwise for angles (y upwards), mass per
// square design unit for density.

#include <cstdint>

#include "engine/core/Geometry.h"

namespace engine {

inline constexpr std::uint32_t kAllCategories = 0xFFFFFFFFu;

enum class BodyType {
  Dynamic,    // moved by forces, gravity and contacts
  Static,     // never moves by itself; moving it by hand is allowed but not cheap
  Kinematic,  // moves only by its own velocity or by hand, pushes dynamic bodies
};

struct PhysicsMaterial {
  float density = 1.0f;      // mass per square design unit; above 0 for a dynamic body
  float restitution = 0.0f;  // bounciness, 0 (none) to 1 (elastic); at least 0
  float friction = 0.5f;     // Coulomb friction coefficient; at least 0
};

struct BodyDefinition {
  BodyType type = BodyType::Dynamic;
  Vec2 position;              // world position of the body's origin
  float angle = 0.0f;         // radians, counter-clockwise
  Vec2 shapeOffset;           // the shape's offset from the body's origin
  PhysicsMaterial material;
  // Two bodies collide only when each one's category shares a bit with the
  // other's collision mask; the contact-begin listeners hear of a pair only
  // when each one's category shares a bit with the other's contact-test mask.
  std::uint32_t category = kAllCategories;
  std::uint32_t collisionMask = kAllCategories;
  std::uint32_t contactTestMask = 0;
  int tag = 0;
  bool gravityEnabled = true;
  bool rotationEnabled = true;  // false: infinite moment, the body never turns
  bool enabled = true;          // false: kept by the world but not simulated
};

}  // namespace engine
