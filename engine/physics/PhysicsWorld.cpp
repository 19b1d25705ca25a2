/*
 * Builds rigid bodies from checked input, steps them in a Chipmunk space and decides which
 * touching pairs collide. Each create call validates first, fills a body with its outline, mass
 * and moment, and hands it to adopt, which applies the definition and lists it. A step copies
 * nodes to bodies, runs the sub-steps and copies bodies back to nodes. Chipmunk calls onBegin
 * inside a sub-step, where stepping_ is true, so removals and tasks wait in two queues that
 * applyDeferred empties after each sub-step.
 */
#include "engine/physics/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/ChipmunkConversions.h"
#include "engine/physics/PhysicsBodyComponent.h"
#include "engine/physics/PolygonCheck.h"
#include "engine/physics/QuietSpace.h"

namespace engine {
using physics_detail::fromChipmunk;
using physics_detail::isFinite;
using physics_detail::toChipmunk;

namespace {

PhysicsError checkDefinition(const BodyDefinition& definition) {
  if (!isFinite(definition.position) || !isFinite(definition.shapeOffset) || !std::isfinite(definition.angle))
    return PhysicsError::NotFinite;
  const PhysicsMaterial& material = definition.material;
  // Finiteness is tested before the ranges, because comparisons with NaN are false and a NaN
  // density would pass the test below.
  if (!std::isfinite(material.density) || !std::isfinite(material.restitution) ||
      !std::isfinite(material.friction))
    return PhysicsError::NotFinite;
  if (material.density <= 0 || material.restitution < 0 || material.friction < 0) return PhysicsError::BadMaterial;
  return PhysicsError::None;
}

BodyResult refused(PhysicsError error) { return {nullptr, error}; }

// Runs game code called from the world without letting an exception unwind
// through Chipmunk's C frames or out of the engine.
template <class Function>
bool runGuarded(const char* what, Function&& function) {
  try {
    return function();
  } catch (...) {
    // A listener that throws thereby vetoes its contact; the callers that run tasks ignore the
    // result and go on.
    logLine("PhysicsWorld: %s threw; treated as refused", what);
    return false;
  }
}

}  // namespace

PhysicsWorld::PhysicsWorld() : space_(physics_detail::newQuietSpace()) {
  cpSpaceSetGravity(space_, toChipmunk(gravity_));
  cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
  handler->beginFunc = &PhysicsWorld::onBegin;
  // Chipmunk hands this pointer back to the static onBegin, so the world must stay at one address
  // while the space lives.
  handler->userData = this;
}

PhysicsWorld::~PhysicsWorld() {
  // Bodies may outlive the world through other references, so each is taken out of the space and
  // loses its world pointer before the space is freed.
  for (auto* list : {&bodies_, &pendingRemovals_}) {
    for (auto& body : *list) {
      body->removeFromSpace();
      body->world_ = nullptr;
      body->removalPending_ = false;
    }
  }
  bodies_.clear();
  pendingRemovals_.clear();
  cpSpaceFree(space_);
}

void PhysicsWorld::setGravity(Vec2 gravity) {
  if (!isFinite(gravity)) {
    logLine("PhysicsWorld::setGravity: refused a value that is not a finite number");
    return;
  }
  gravity_ = gravity;
  cpSpaceSetGravity(space_, toChipmunk(gravity));
}

bool PhysicsWorld::setSpeed(float speed) {
  if (!std::isfinite(speed) || speed < 0) {
    logLine("PhysicsWorld::setSpeed: refused %g; the speed is a finite number of at least 0", double(speed));
    return false;
  }
  speed_ = speed;
  return true;
}

void PhysicsWorld::step() {
  if (stepping_) {
    logLine("PhysicsWorld::step: refused during a step; the world steps once per frame");
    return;
  }
  // Nodes moved by hand since the last step place their bodies first, so the simulation starts
  // from what the scene shows.
  for (const auto& body : bodies_)
    if (body->follower_) body->follower_->pushNodeToBody(*body);
  const double simulated = double(kFrameSeconds) * speed_;
  if (simulated > 0) {
    // Sub-steps of at most one frame keep a fast world as stable as a slow one.
    const int substeps = std::max(1, static_cast<int>(std::ceil(double(speed_) - 1e-6)));
    for (int i = 0; i < substeps; ++i) {
      stepping_ = true;
      cpSpaceStep(space_, simulated / substeps);
      stepping_ = false;
      // Emptying the queues here, not after the loop, keeps a body removed in one sub-step from
      // taking part in the next.
      applyDeferred();
    }
  } else {
    // A frozen world still empties its queues.
    applyDeferred();
  }
  for (const auto& body : bodies_)
    if (body->follower_ && body->inSpace_) body->follower_->moveNodeToBody(*body);
}

void PhysicsWorld::runAfterStep(std::function<void()> task) {
  if (!task) return;
  if (stepping_) {
    afterStep_.push_back(std::move(task));
    return;
  }
  runGuarded("an after-step task", [&] { task(); return true; });
}

void PhysicsWorld::applyDeferred() {
  while (!pendingRemovals_.empty() || !afterStep_.empty()) {
    // The queue is swapped out before it is walked, and the local references keep the bodies alive
    // until their fields are reset.
    auto removals = std::exchange(pendingRemovals_, {});
    for (auto& body : removals) {
      body->removalPending_ = false;
      body->removeFromSpace();
      body->world_ = nullptr;
      std::erase(bodies_, body);
    }
    // Tasks run after the removals, so they no longer find those bodies in bodies_. A task may
    // itself lead to requestRemoval, which re-enters this function; the swapped-out list keeps
    // that from disturbing this loop.
    auto tasks = std::exchange(afterStep_, {});
    for (auto& task : tasks) runGuarded("an after-step task", [&] { task(); return true; });
  }
}

void PhysicsWorld::requestRemoval(PhysicsBody& body) {
  // Bodies of another world and repeated requests are ignored, so a body is queued at most once.
  if (body.world_ != this || body.removalPending_) return;
  body.removalPending_ = true;
  pendingRemovals_.push_back(Ref<PhysicsBody>(&body));
  // Chipmunk locks its space during a step, so the removal is immediate only outside one.
  if (!stepping_) applyDeferred();
}

void PhysicsWorld::setAllBodiesEnabled(bool enabled) {
  if (stepping_) {
    logLine("PhysicsWorld::setAllBodiesEnabled: refused during a step; call it from runAfterStep");
    return;
  }
  for (const auto& body : bodies_) body->setEnabled(enabled);
}

// ---------------------------------------------------------------- creation

BodyResult PhysicsWorld::createPolygon(std::span<const Vec2> vertices, const BodyDefinition& definition) {
  // The definition comes first, so the offset added to the vertices below is known to be finite.
  if (const PhysicsError error = checkDefinition(definition); error != PhysicsError::None) return refused(error);
  std::vector<Vec2> shifted(vertices.begin(), vertices.end());
  for (Vec2& vertex : shifted) vertex += definition.shapeOffset;
  PolygonCheck check = checkPolygon(shifted);
  if (!check.ok()) return refused(check.error);

  Ref<PhysicsBody> body = make<PhysicsBody>();
  body->shapeKind_ = ShapeKind::Polygon;
  body->localVertices_ = std::move(check.counterClockwise);
  std::vector<cpVect> points;
  for (Vec2 vertex : body->localVertices_) points.push_back(toChipmunk(vertex));
  const int count = static_cast<int>(points.size());
  const cpVect centroid = cpCentroidForPoly(count, points.data());
  const double mass = double(definition.material.density) * check.area;
  // The negated centroid shifts the outline so that the moment is taken about the centre of mass,
  // not about the body's origin.
  body->naturalMoment_ = cpMomentForPoly(mass, count, points.data(), cpvneg(centroid), 0);
  body->naturalMass_ = mass;
  body->centroid_ = fromChipmunk(centroid);
  // Mass and moment start at zero; Chipmunk derives them from the shape once adopt sets its
  // density.
  body->body_ = cpBodyNew(0, 0);
  // The raw constructor builds no convex hull and takes the points as given, so it relies on the
  // convex, counter-clockwise outline from checkPolygon.
  body->shape_ = cpPolyShapeNewRaw(body->body_, count, points.data(), 0);
  return adopt(std::move(body), definition);
}

BodyResult PhysicsWorld::createBox(Size size, const BodyDefinition& definition) {
  if (!std::isfinite(size.width) || !std::isfinite(size.height)) return refused(PhysicsError::NotFinite);
  // A 10 by 4 box runs from (-5, -2) to (5, 2); at density 2 its mass is 80. A zero width leaves
  // only two distinct corners and is refused as TooFewVertices, while a negative one just mirrors
  // the winding, which checkPolygon reverses.
  const float w = size.width / 2, h = size.height / 2;
  const Vec2 corners[] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
  return createPolygon(corners, definition);
}

BodyResult PhysicsWorld::createCircle(float radius, const BodyDefinition& definition) {
  if (!std::isfinite(radius)) return refused(PhysicsError::NotFinite);
  if (const PhysicsError error = checkDefinition(definition); error != PhysicsError::None) return refused(error);
  constexpr float kMinimumRadius = 0.05f;
  // Circles bypass checkPolygon, so they need their own minimum; this also refuses zero and
  // negative radii.
  if (radius <= kMinimumRadius) return refused(PhysicsError::TooSmall);

  Ref<PhysicsBody> body = make<PhysicsBody>();
  body->shapeKind_ = ShapeKind::Circle;
  body->radius_ = radius;
  const double mass = double(definition.material.density) * cpAreaForCircle(0, radius);
  // The offset is left out here because the centre of mass is the circle's own centre, stored in
  // centroid_ below.
  body->naturalMoment_ = cpMomentForCircle(mass, 0, radius, cpvzero);
  body->naturalMass_ = mass;
  body->centroid_ = definition.shapeOffset;
  body->body_ = cpBodyNew(0, 0);
  body->shape_ = cpCircleShapeNew(body->body_, radius, toChipmunk(definition.shapeOffset));
  return adopt(std::move(body), definition);
}

BodyResult PhysicsWorld::adopt(Ref<PhysicsBody> body, const BodyDefinition& definition) {
  // Both creation paths end here, so this one test covers polygons, boxes and circles.
  if (stepping_) {
    logLine("PhysicsWorld: a body can't be created during a step; create it from runAfterStep");
    return refused(PhysicsError::WorldStepping);
  }
  PhysicsBody& b = *body;
  // The user data leads from a Chipmunk shape back to its body; onBegin and castSegment depend on
  // it.
  cpBodySetUserData(b.body_, &b);
  cpShapeSetUserData(b.shape_, &b);
  cpShapeSetElasticity(b.shape_, definition.material.restitution);
  cpShapeSetFriction(b.shape_, definition.material.friction);
  cpShapeSetDensity(b.shape_, definition.material.density);
  b.material_ = definition.material;
  // Matches the dynamic body that cpBodyNew made, before setType applies the requested type.
  b.type_ = BodyType::Dynamic;
  b.setType(definition.type);
  b.rotationEnabled_ = definition.rotationEnabled;
  b.applyMoment();
  b.setGravityEnabled(definition.gravityEnabled);
  cpBodySetPosition(b.body_, toChipmunk(definition.position));
  cpBodySetAngle(b.body_, definition.angle);
  b.category_ = definition.category;
  b.collisionMask_ = definition.collisionMask;
  b.contactTestMask_ = definition.contactTestMask;
  b.tag_ = definition.tag;
  b.enabled_ = definition.enabled;
  b.serial_ = nextSerial_++;
  b.world_ = this;
  bodies_.push_back(body);
  // Position and angle are already set, so the shape enters the space's index where it belongs and
  // not at the origin. A disabled body is listed in bodies_ but not added here.
  if (b.enabled_) b.addToSpace();
  return {std::move(body), PhysicsError::None};
}

// ---------------------------------------------------------------- contacts

int PhysicsWorld::addContactBeginListener(ContactBeginListener listener) {
  // Ids count up and are not reused, so a stale id can't remove a later listener.
  const int id = nextListenerId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void PhysicsWorld::removeContactBeginListener(int id) {
  std::erase_if(listeners_, [id](const Listener& listener) { return listener.id == id; });
}

unsigned char PhysicsWorld::onBegin(cpArbiter* arbiter, cpSpace*, void* world) {
  CP_ARBITER_GET_SHAPES(arbiter, shapeA, shapeB);
  auto* a = static_cast<PhysicsBody*>(cpShapeGetUserData(shapeA));
  auto* b = static_cast<PhysicsBody*>(cpShapeGetUserData(shapeB));
  if (!a || !b) return cpFalse;
  return static_cast<PhysicsWorld*>(world)->decideContact(*a, *b, arbiter) ? cpTrue : cpFalse;
}

bool PhysicsWorld::decideContact(PhysicsBody& a, PhysicsBody& b, cpArbiter* arbiter) {
  // A body on its way out touches nothing more, so no contact counts twice.
  if (a.removalPending_ || b.removalPending_) return false;
  // Both directions must match: category 1 with mask 2 collides with category 2 with mask 1, but
  // if the second mask is 4, then 1 & 4 is 0 and they pass through.
  const bool collide = (a.category_ & b.collisionMask_) && (b.category_ & a.collisionMask_);
  const bool report = (a.category_ & b.contactTestMask_) && (b.category_ & a.contactTestMask_);
  // Without a report the masks alone decide.
  if (!report || listeners_.empty()) return collide;

  const Vec2 point = cpArbiterGetCount(arbiter) > 0 ? fromChipmunk(cpArbiterGetPointA(arbiter, 0)) : a.position();
  const PhysicsContact contact{a, b, point, fromChipmunk(cpArbiterGetNormal(arbiter))};
  // A copy, since a listener may add or remove listeners.
  const auto listeners = listeners_;
  // Every listener is asked even after a refusal, and one removed by an earlier listener still
  // hears of this pair.
  bool accepted = true;
  for (const auto& listener : listeners)
    if (!runGuarded("a contact listener", [&] { return listener.callback(contact); })) accepted = false;
  // Listeners can only veto: a pair whose collision masks don't match is reported yet still passes
  // through.
  return collide && accepted;
}

}  // namespace engine
