/*
 * Wraps one Chipmunk body and its shape, which this object frees, and keeps what Chipmunk cannot
 * tell while the two are out of the space: natural mass and moment, centroid and held impulses.
 * enabled_ is what the game asked for, while inSpace_ is whether the pair is in the space now;
 * addToSpace and removeFromSpace keep the two in line and do nothing when called twice. Setters
 * that restructure the world first ask refuseDuringStep. Each change that makes Chipmunk recompute
 * the moment must be followed by applyMoment.
 */
#include "engine/physics/PhysicsBody.h"

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/ChipmunkConversions.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
using physics_detail::fromChipmunk;
using physics_detail::isFinite;
using physics_detail::toChipmunk;

namespace {

// Runs Chipmunk's usual velocity update with zero in place of the space's gravity, so damping and
// applied forces still work.
void updateVelocityWithoutGravity(cpBody* body, cpVect, cpFloat damping, cpFloat dt) {
  cpBodyUpdateVelocity(body, cpvzero, damping, dt);
}

bool refuseNonFinite(const char* operation) {
  logLine("PhysicsBody::%s: refused a value that is not a finite number", operation);
  return false;
}

}  // namespace

// The pair has to leave the space before it is freed, or the space would keep pointers to freed
// memory.
PhysicsBody::~PhysicsBody() {
  if (inSpace_ && world_) removeFromSpace();
  if (shape_) cpShapeFree(shape_);
  if (body_) cpBodyFree(body_);
}

// True means the caller must give up. A body without a world is never refused, since no step can
// be using it.
bool PhysicsBody::refuseDuringStep(const char* operation) const {
  if (!world_ || !world_->isStepping()) return false;
  logLine("PhysicsBody::%s: refused during a physics step; call it from PhysicsWorld::runAfterStep", operation);
  return true;
}

void PhysicsBody::removeFromWorld() {
  if (world_) world_->requestRemoval(*this);
}

bool PhysicsBody::setEnabled(bool enabled) {
  // Tested before the step check, so asking for the present state succeeds even during a step and
  // logs nothing.
  if (enabled == enabled_) return true;
  if (refuseDuringStep("setEnabled")) return false;
  enabled_ = enabled;
  // Without a world, or with a removal pending, only the flag changes and the space is left alone.
  if (!isInWorld()) return true;
  if (enabled) addToSpace();
  else removeFromSpace();
  return true;
}

void PhysicsBody::addToSpace() {
  if (inSpace_ || !world_) return;
  cpSpaceAddBody(world_->space_, body_);
  cpSpaceAddShape(world_->space_, shape_);
  inSpace_ = true;
  // Adding the shape recomputes mass and moment from it, which undoes a
  // locked rotation.
  applyMoment();
  // Has to come after the shape is added, because the held impulse is divided by a mass that
  // Chipmunk only knows from then on.
  applyHeldImpulse();
}

void PhysicsBody::applyHeldImpulse() {
  if (heldImpulse_ == Vec2() && heldAngularImpulse_ == 0) return;
  const Vec2 impulse = heldImpulse_;
  const double angular = heldAngularImpulse_;
  // Cleared before the type check, so an impulse held by a body that has since become static or
  // kinematic is dropped instead of surfacing later.
  heldImpulse_ = {};
  heldAngularImpulse_ = 0;
  if (type_ != BodyType::Dynamic) return;
  const cpVect v = cpBodyGetVelocity(body_);
  // An impulse changes velocity by its value over the mass: 6 on a mass of 2 adds 3. The turning
  // part below is divided by the moment in the same way.
  cpBodySetVelocity(body_, cpvadd(v, cpvmult(toChipmunk(impulse), 1.0 / cpBodyGetMass(body_))));
  if (rotationEnabled_)
    cpBodySetAngularVelocity(body_, cpBodyGetAngularVelocity(body_) + angular / cpBodyGetMoment(body_));
}

void PhysicsBody::removeFromSpace() {
  if (!inSpace_ || !world_) return;
  cpSpaceRemoveShape(world_->space_, shape_);
  cpSpaceRemoveBody(world_->space_, body_);
  inSpace_ = false;
}

// Setting a position or angle by hand does not move the shape in Chipmunk's spatial index; without
// this, queries would still find it at its old place.
void PhysicsBody::reindex() {
  if (inSpace_ && world_) cpSpaceReindexShapesForBody(world_->space_, body_);
}

bool PhysicsBody::setType(BodyType type) {
  if (type == type_) return true;
  if (refuseDuringStep("setType")) return false;
  type_ = type;
  cpBodySetType(body_, toChipmunk(type));
  // Comes after both lines above: applyMoment reads type_, and cpBodySetType would overwrite a
  // moment set earlier.
  applyMoment();
  return true;
}

// Chipmunk derives the moment from the shape's density whenever a body turns
// dynamic, so a locked rotation has to be put back after every such change.
void PhysicsBody::applyMoment() {
  if (type_ != BodyType::Dynamic) return;
  cpBodySetMoment(body_, rotationEnabled_ ? naturalMoment_ : INFINITY);
}

bool PhysicsBody::setRotationEnabled(bool enabled) {
  if (enabled == rotationEnabled_) return true;
  if (refuseDuringStep("setRotationEnabled")) return false;
  rotationEnabled_ = enabled;
  // An infinite moment resists new turning but does not stop a spin the body already has.
  if (!enabled) cpBodySetAngularVelocity(body_, 0);
  applyMoment();
  return true;
}

void PhysicsBody::setGravityEnabled(bool enabled) {
  gravityEnabled_ = enabled;
  cpBodySetVelocityUpdateFunc(body_, enabled ? cpBodyUpdateVelocity : updateVelocityWithoutGravity);
}

Vec2 PhysicsBody::position() const { return fromChipmunk(cpBodyGetPosition(body_)); }

bool PhysicsBody::setPosition(Vec2 position) {
  if (!isFinite(position)) return refuseNonFinite("setPosition");
  if (refuseDuringStep("setPosition")) return false;
  cpBodySetPosition(body_, toChipmunk(position));
  reindex();
  return true;
}

float PhysicsBody::angle() const { return static_cast<float>(cpBodyGetAngle(body_)); }

bool PhysicsBody::setAngle(float radians) {
  if (!std::isfinite(radians)) return refuseNonFinite("setAngle");
  if (refuseDuringStep("setAngle")) return false;
  cpBodySetAngle(body_, radians);
  reindex();
  return true;
}

Vec2 PhysicsBody::velocity() const { return fromChipmunk(cpBodyGetVelocity(body_)); }

bool PhysicsBody::setVelocity(Vec2 velocity) {
  if (!isFinite(velocity)) return refuseNonFinite("setVelocity");
  if (type_ == BodyType::Static) {
    logLine("PhysicsBody::setVelocity: a static body does not move; make it kinematic or dynamic");
    return false;
  }
  cpBodySetVelocity(body_, toChipmunk(velocity));
  return true;
}

float PhysicsBody::angularVelocity() const { return static_cast<float>(cpBodyGetAngularVelocity(body_)); }

bool PhysicsBody::setAngularVelocity(float radiansPerSecond) {
  if (!std::isfinite(radiansPerSecond)) return refuseNonFinite("setAngularVelocity");
  if (type_ == BodyType::Static || (type_ == BodyType::Dynamic && !rotationEnabled_)) return false;
  cpBodySetAngularVelocity(body_, radiansPerSecond);
  return true;
}

// Out of the space Chipmunk forgets the shape's centre of gravity, so the
// body's own one is used.
bool PhysicsBody::applyImpulse(Vec2 impulse) {
  // The centroid is turned into world space at the body's present pose. Pushing there leaves no
  // lever arm, so the impulse adds no spin.
  return applyImpulse(impulse, fromChipmunk(cpBodyLocalToWorld(body_, toChipmunk(centroid_))));
}

bool PhysicsBody::applyImpulse(Vec2 impulse, Vec2 worldPoint) {
  if (!isFinite(impulse) || !isFinite(worldPoint)) return refuseNonFinite("applyImpulse");
  // A body awaiting removal counts as gone here, even though it may still be in the space.
  if (type_ != BodyType::Dynamic || !isInWorld()) return false;
  if (!inSpace_) {
    const Vec2 arm = worldPoint - fromChipmunk(cpBodyLocalToWorld(body_, toChipmunk(centroid_)));
    heldImpulse_ += impulse;
    // The turning part is the cross product of arm and impulse: an arm of (2, 0) and an impulse of
    // (0, 3) give 2 * 3 - 0 * 0 = 6, counter-clockwise. It is fixed at the pose of this call, so
    // moving the disabled body afterwards does not change it.
    heldAngularImpulse_ += double(arm.x) * impulse.y - double(arm.y) * impulse.x;
    return true;
  }
  cpBodyApplyImpulseAtWorldPoint(body_, toChipmunk(impulse), toChipmunk(worldPoint));
  return true;
}

float PhysicsBody::mass() const {
  if (type_ == BodyType::Dynamic && !inSpace_) return static_cast<float>(naturalMass_);
  return static_cast<float>(cpBodyGetMass(body_));
}

float PhysicsBody::moment() const {
  // Matches what applyMoment sets in the space, so a locked dynamic body reports an infinite
  // moment whether it is enabled or not.
  if (type_ == BodyType::Dynamic && !inSpace_) return rotationEnabled_ ? static_cast<float>(naturalMoment_) : INFINITY;
  return static_cast<float>(cpBodyGetMoment(body_));
}

// Worked out afresh from the body's present pose on each call, in the order of localVertices().
std::vector<Vec2> PhysicsBody::worldVertices() const {
  std::vector<Vec2> points;
  points.reserve(localVertices_.size());
  for (Vec2 local : localVertices_) points.push_back(fromChipmunk(cpBodyLocalToWorld(body_, toChipmunk(local))));
  return points;
}

}  // namespace engine
