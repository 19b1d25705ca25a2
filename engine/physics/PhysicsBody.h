#pragma once
// A rigid body of a PhysicsWorld with exactly one shape (polygon, box or
// circle). Bodies are reference counted: the world holds the ones it
// simulates, the game may hold any. A body that has left its world (removed,
// or the world is gone) stays a valid object that answers isInWorld() false,
// so a handle kept across frames is checked, never dangling.
//
// Changes that restructure the world (enable/disable, type, rotation, moving
// the body by hand) are refused during a step with a log line; removal is
// queued instead and applied right after the step. Velocities, impulses,
// masks and tags may change at any time, contact listeners included.
//
// Nothing that is not a finite number reaches Chipmunk. Out of the space
// (disabled) Chipmunk reads a dynamic body's mass as 0, so an impulse given
// then is kept and applied when the body is enabled again; a body that has
// left its world takes none.

#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefCounted.h"
#include "engine/physics/BodyDefinition.h"

struct cpBody;
struct cpShape;

namespace engine {

class Node;
class PhysicsWorld;
class PhysicsBodyComponent;

enum class ShapeKind { Polygon, Circle };

class PhysicsBody : public RefCounted {
 public:
  // ---- membership ----
  // Belongs to a live world and no removal is pending (enabled or not).
  bool isInWorld() const { return world_ != nullptr && !removalPending_; }
  PhysicsWorld* world() const { return isInWorld() ? world_ : nullptr; }
  // Takes the body out of its world for good; during a step, after it.
  void removeFromWorld();
  // A disabled body stays in its world but is not simulated, touched or cast.
  bool setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }

  // ---- kind ----
  BodyType type() const { return type_; }
  bool setType(BodyType type);
  bool setRotationEnabled(bool enabled);
  bool isRotationEnabled() const { return rotationEnabled_; }
  void setGravityEnabled(bool enabled);
  bool isGravityEnabled() const { return gravityEnabled_; }

  // ---- filtering (see BodyDefinition for the rule) ----
  std::uint32_t category() const { return category_; }
  void setCategory(std::uint32_t bits) { category_ = bits; }
  std::uint32_t collisionMask() const { return collisionMask_; }
  void setCollisionMask(std::uint32_t bits) { collisionMask_ = bits; }
  std::uint32_t contactTestMask() const { return contactTestMask_; }
  void setContactTestMask(std::uint32_t bits) { contactTestMask_ = bits; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // ---- motion (world units; angles in radians, counter-clockwise) ----
  Vec2 position() const;
  bool setPosition(Vec2 position);
  float angle() const;
  bool setAngle(float radians);
  Vec2 velocity() const;
  bool setVelocity(Vec2 velocity);
  float angularVelocity() const;
  bool setAngularVelocity(float radiansPerSecond);
  // At the centre of gravity, or at a world point (which also spins it).
  // While disabled, it waits until the body is enabled; false once the body
  // has left its world.
  bool applyImpulse(Vec2 impulse);
  bool applyImpulse(Vec2 impulse, Vec2 worldPoint);
  // Density × area for a dynamic body; infinite for static and kinematic ones.
  float mass() const;
  float moment() const;
  const PhysicsMaterial& material() const { return material_; }

  // ---- shape ----
  ShapeKind shapeKind() const { return shapeKind_; }
  // Polygons and boxes: the outline in the body's frame, counter-clockwise.
  const std::vector<Vec2>& localVertices() const { return localVertices_; }
  std::vector<Vec2> worldVertices() const;
  float radius() const { return radius_; }  // circles

  // The node that follows this body, while a PhysicsBodyComponent links them.
  Node* node() const { return node_; }
  // Creation order within its world; ties in casts are broken by it.
  std::uint64_t serial() const { return serial_; }

 private:
  friend class PhysicsWorld;
  friend class PhysicsBodyComponent;
  template <class T, class... Args>
  friend Ref<T> make(Args&&... args);

  PhysicsBody() = default;
  ~PhysicsBody() override;

  bool refuseDuringStep(const char* operation) const;
  void applyMoment();
  void reindex();
  void addToSpace();
  void removeFromSpace();
  void applyHeldImpulse();

  PhysicsWorld* world_ = nullptr;
  cpBody* body_ = nullptr;
  cpShape* shape_ = nullptr;
  bool inSpace_ = false;
  bool removalPending_ = false;
  bool enabled_ = true;
  BodyType type_ = BodyType::Dynamic;
  bool rotationEnabled_ = true;
  bool gravityEnabled_ = true;
  std::uint32_t category_ = kAllCategories;
  std::uint32_t collisionMask_ = kAllCategories;
  std::uint32_t contactTestMask_ = 0;
  int tag_ = 0;
  PhysicsMaterial material_;
  ShapeKind shapeKind_ = ShapeKind::Polygon;
  std::vector<Vec2> localVertices_;
  float radius_ = 0;
  double naturalMoment_ = 0;  // with rotation enabled, as the shape gives it
  double naturalMass_ = 0;
  Vec2 centroid_;  // in the body's frame
  // Impulses given while out of the space: the sum, and its turning part.
  Vec2 heldImpulse_;
  double heldAngularImpulse_ = 0;
  std::uint64_t serial_ = 0;
  Node* node_ = nullptr;
  PhysicsBodyComponent* follower_ = nullptr;
};

}  // namespace engine
