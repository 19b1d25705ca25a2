#pragma once
// A 2D rigid-body world on Chipmunk, stepped once per frame by its owner
// (the gameplay scene calls step() from its update). It can run on its own,
// without a node tree, for tests and benchmarks.
//
// Time: every step() advances speed × 1/60 s of simulated time, split into
// equal sub-steps of at most 1/60 s so that a fast world stays stable.
// Speed 0 freezes it.
//
// Contacts: when two shapes begin to touch, the pair is reported to the
// contact-begin listeners only if each one's category shares a bit with the
// other's contact-test mask; they collide only if each one's category shares
// a bit with the other's collision mask and every listener that heard of the
// pair returned true. A refused pair passes through until it separates.
// Listeners run inside the step: remove bodies freely (removal waits until
// the step is over), and queue anything else with runAfterStep().

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefCounted.h"
#include "engine/physics/BodyDefinition.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsResult.h"

struct cpSpace;
struct cpArbiter;

namespace engine {

struct PhysicsContact {
  PhysicsBody& bodyA;
  PhysicsBody& bodyB;
  Vec2 point;   // a world point of the contact
  Vec2 normal;  // from A towards B
};
using ContactBeginListener = std::function<bool(const PhysicsContact&)>;

// One shape that a segment enters: where, and how far along (0 to 1).
struct SegmentHit {
  Ref<PhysicsBody> body;
  Vec2 point;
  Vec2 normal;
  float fraction = 0;
};

class PhysicsWorld {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- settings ----
  void setGravity(Vec2 gravity);  // world units per second², (0, -100) at start
  Vec2 gravity() const { return gravity_; }
  bool setSpeed(float speed);  // refused (false) when negative or not finite
  float speed() const { return speed_; }

  // ---- time ----
  void step();
  bool isStepping() const { return stepping_; }
  // Runs now, or right after the running step when called inside one.
  void runAfterStep(std::function<void()> task);

  // ---- bodies (refused during a step, see PhysicsResult.h) ----
  // Any winding; the body keeps the outline counter-clockwise.
  BodyResult createPolygon(std::span<const Vec2> vertices, const BodyDefinition& definition = {});
  // A box centred on the shape offset.
  BodyResult createBox(Size size, const BodyDefinition& definition = {});
  BodyResult createCircle(float radius, const BodyDefinition& definition = {});
  // Every body of the world, enabled or not, in creation order.
  const std::vector<Ref<PhysicsBody>>& bodies() const { return bodies_; }
  void setAllBodiesEnabled(bool enabled);

  // ---- contacts ----
  int addContactBeginListener(ContactBeginListener listener);
  void removeContactBeginListener(int id);

  // ---- queries ----
  // Each enabled shape whose category shares a bit with `categories` and
  // that the segment truly enters, once, ordered along the segment. A shape
  // that contains `from` is not entered and is left out; one that contains
  // `to` is entered. Casting both ways thus tells a stroke that crosses a
  // shape from one that starts or ends inside it.
  std::vector<SegmentHit> castSegment(Vec2 from, Vec2 to, std::uint32_t categories = kAllCategories) const;

 private:
  friend class PhysicsBody;

  BodyResult adopt(Ref<PhysicsBody> body, const BodyDefinition& definition);
  void requestRemoval(PhysicsBody& body);
  void applyDeferred();
  static unsigned char onBegin(cpArbiter* arbiter, cpSpace* space, void* world);
  bool decideContact(PhysicsBody& a, PhysicsBody& b, cpArbiter* arbiter);

  cpSpace* space_ = nullptr;
  Vec2 gravity_{0, -100};
  float speed_ = 1.0f;
  bool stepping_ = false;
  std::uint64_t nextSerial_ = 1;
  std::vector<Ref<PhysicsBody>> bodies_;
  std::vector<Ref<PhysicsBody>> pendingRemovals_;
  std::vector<std::function<void()>> afterStep_;
  struct Listener {
    int id;
    ContactBeginListener callback;
  };
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace engine
