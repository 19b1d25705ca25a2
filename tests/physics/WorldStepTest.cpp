/*
 * Checks the physics world from outside: a test creates bodies, steps the world a known number of
 * frames, then compares the body handles with positions and velocities worked out by hand. The
 * arithmetic rests on two facts: sixty frames at speed 1 are one simulated second, and a 10 by 10
 * box of density 1 has mass 100. Several tests switch gravity off so that only the velocity or
 * impulse under test moves the body. Refusals show as a false return value, and a log capture
 * opened just before the bad call sees what was reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

using engine::BodyDefinition;
using engine::BodyType;
using engine::PhysicsBody;
using engine::Ref;
using engine::Vec2;

namespace {

// Only the position varies. Size and density stay fixed, so the impulse tests can divide by a mass
// of 100.
Ref<PhysicsBody> freeBox(engine::PhysicsWorld& world, Vec2 position = {0, 0}) {
  BodyDefinition definition;
  definition.position = position;
  return world.createBox({10, 10}, definition).body;
}

void run(engine::PhysicsWorld& world, int frames) {
  for (int i = 0; i < frames; ++i) world.step();
}

TEST(WorldStep, CreatingAWorldPrintsNothingOnStandardOutput) {
  // Capturing starts before the world exists, and the inner block destroys it before the output is
  // read, so both construction and destruction have to stay silent.
  testing::internal::CaptureStdout();
  { engine::PhysicsWorld world; }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(WorldStep, AFrameIsOneSixtiethOfASecondTimesTheSpeed) {
  engine::PhysicsWorld world;
  world.setGravity({0, 0});
  auto body = freeBox(world);
  body->setVelocity({60, 0});
  run(world, 60);
  EXPECT_NEAR(body->position().x, 60, 1e-2);
  ASSERT_TRUE(world.setSpeed(2.5f));
  // The same 60 frames now cover 2.5 simulated seconds, so 60 units per second add 150 to the 60
  // already travelled.
  run(world, 60);
  EXPECT_NEAR(body->position().x, 60 + 150, 1e-2);
}

TEST(WorldStep, FallsUnderGravityAsFarAtAnySpeedForTheSameSimulatedTime) {
  engine::PhysicsWorld slow, fast;
  fast.setSpeed(4);
  auto a = freeBox(slow), b = freeBox(fast);
  // Both runs simulate two seconds: 120 frames at speed 1 and 30 frames at speed 4.
  run(slow, 120);
  run(fast, 30);
  EXPECT_NEAR(a->position().y, b->position().y, std::abs(a->position().y) * 0.02);
  // Free fall of half the gravity times the time squared: 0.5 * 100 * 2 * 2 = 200 units down. The
  // margin of 5 allows for stepwise integration, which doesn't land exactly on the closed formula.
  EXPECT_NEAR(a->position().y, -0.5 * 100 * 4, 5);
}

TEST(WorldStep, SpeedZeroFreezesAndBadSpeedsAreRefused) {
  engine::PhysicsWorld world;
  auto body = freeBox(world);
  ASSERT_TRUE(world.setSpeed(0));
  run(world, 30);
  EXPECT_EQ(body->position(), Vec2(0, 0));
  // Opened after the accepted call with 0, so the three lines counted below are one for each
  // refused speed. A refusal must also leave the last accepted speed, 0, in place.
  engine::LogCapture log;
  EXPECT_FALSE(world.setSpeed(-1));
  EXPECT_FALSE(world.setSpeed(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(world.setSpeed(std::numeric_limits<float>::infinity()));
  EXPECT_EQ(world.speed(), 0);
  EXPECT_EQ(log.lines().size(), 3u);
}

TEST(WorldStep, BodyWithoutGravityKeepsItsVelocity) {
  engine::PhysicsWorld world;
  auto body = freeBox(world);
  // The world's gravity stays on, so this switch alone keeps the velocity at 30. A pull of 100 for
  // one second would have turned it into -70.
  body->setGravityEnabled(false);
  body->setVelocity({0, 30});
  run(world, 60);
  EXPECT_NEAR(body->velocity().y, 30, 1e-3);
  EXPECT_NEAR(body->position().y, 30, 1e-2);
}

TEST(WorldStep, ImpulseChangesVelocityByImpulseOverMass) {
  engine::PhysicsWorld world;
  world.setGravity({0, 0});
  auto body = freeBox(world);  // density 1, mass 100
  ASSERT_TRUE(body->applyImpulse({500, -200}));
  // 500 / 100 = 5 and -200 / 100 = -2. The change shows at once, with no step in between, and an
  // impulse given without a point causes no spin.
  EXPECT_NEAR(body->velocity().x, 5, 1e-4);
  EXPECT_NEAR(body->velocity().y, -2, 1e-4);
  EXPECT_FLOAT_EQ(body->angularVelocity(), 0);
  engine::LogCapture log;
  EXPECT_FALSE(body->applyImpulse({std::numeric_limits<float>::quiet_NaN(), 0}));
  EXPECT_FALSE(body->setVelocity({0, std::numeric_limits<float>::infinity()}));
  EXPECT_NEAR(body->velocity().x, 5, 1e-4);
  run(world, 1);  // a NaN would have made Chipmunk abort here
}

TEST(WorldStep, AnImpulseOffCentreTurnsOnlyABodyThatMayRotate) {
  engine::PhysicsWorld world;
  world.setGravity({0, 0});
  auto turning = freeBox(world, {0, 0});
  auto locked = freeBox(world, {100, 0});
  ASSERT_TRUE(locked->setRotationEnabled(false));
  // The second argument is a point in world coordinates. Each impulse lands 5 units to the right
  // of its own box's centre, at x = 5 and at x = 100 + 5, so the two boxes differ only in the
  // rotation lock.
  turning->applyImpulse({0, 100}, {5, 0});
  locked->applyImpulse({0, 100}, {105, 0});
  run(world, 30);
  EXPECT_GT(std::abs(turning->angle()), 0.01);
  EXPECT_EQ(locked->angle(), 0);
  // The lock is an infinite moment of inertia, which no torque can turn. Unlocking must bring back
  // the finite moment of an identical box that was never locked.
  EXPECT_TRUE(std::isinf(locked->moment()));
  ASSERT_TRUE(locked->setRotationEnabled(true));
  EXPECT_FLOAT_EQ(locked->moment(), turning->moment());
}

TEST(WorldStep, DisabledBodyStandsStillAndResumesWhenEnabled) {
  engine::PhysicsWorld world;
  auto body = freeBox(world);
  auto other = freeBox(world, {100, 0});
  world.setAllBodiesEnabled(false);
  // Gravity is on, so half a second would drop a simulated box by about 12 units. An exact (0, 0)
  // shows that disabled bodies are skipped, although they still count as being in the world.
  run(world, 30);
  EXPECT_EQ(body->position(), Vec2(0, 0));
  EXPECT_TRUE(body->isInWorld());
  EXPECT_FALSE(other->isEnabled());
  world.setAllBodiesEnabled(true);
  run(world, 30);
  EXPECT_LT(body->position().y, -1);
  EXPECT_LT(other->position().y, -1);
}

// Out of the space Chipmunk reads a dynamic body's mass as 0, so an impulse
// handed to it then would make the velocity infinite and abort on re-entry.
TEST(WorldStep, AnImpulseOnADisabledBodyWaitsUntilItIsEnabledAgain) {
  engine::PhysicsWorld world;
  world.setGravity({0, 0});
  auto body = freeBox(world);  // mass 100
  auto turning = freeBox(world, {50, 0});
  world.setAllBodiesEnabled(false);
  EXPECT_FLOAT_EQ(body->mass(), 100);
  ASSERT_TRUE(body->applyImpulse({500, -200}));
  ASSERT_TRUE(turning->applyImpulse({0, 100}, {55, 0}));
  // The impulse was accepted but is only held: the velocity reads zero and the ten frames below
  // move nothing.
  EXPECT_EQ(body->velocity(), Vec2(0, 0));
  run(world, 10);
  EXPECT_EQ(body->position(), Vec2(0, 0));
  world.setAllBodiesEnabled(true);
  // Enabling alone applies the held impulse, 500 / 100 = 5, before another step runs.
  EXPECT_NEAR(body->velocity().x, 5, 1e-4);
  EXPECT_NEAR(body->velocity().y, -2, 1e-4);
  EXPECT_GT(turning->angularVelocity(), 0.01);
  run(world, 60);
  // Only the 60 frames after enabling count: one second at 5 units per second. The ten disabled
  // frames add no distance.
  EXPECT_NEAR(body->position().x, 5, 1e-2);
}

TEST(WorldStep, ABodyOutOfItsWorldTakesNoImpulseAndAVelocitySetWhileDisabledHolds) {
  engine::PhysicsWorld world;
  world.setGravity({0, 0});
  auto removed = freeBox(world);
  auto disabled = freeBox(world, {50, 0});
  removed->removeFromWorld();
  // A removed body refuses the impulse outright, whereas a disabled one accepts it and keeps it
  // for later.
  EXPECT_FALSE(removed->applyImpulse({500, 0}));
  EXPECT_TRUE(std::isfinite(removed->velocity().x));
  ASSERT_TRUE(disabled->setEnabled(false));
  ASSERT_TRUE(disabled->setVelocity({0, 3}));
  ASSERT_TRUE(disabled->applyImpulse({0, 100}));
  ASSERT_TRUE(disabled->setEnabled(true));
  // The held impulse adds to the velocity set while disabled and doesn't replace it: 3 + 100 / 100
  // = 4.
  EXPECT_NEAR(disabled->velocity().y, 4, 1e-4);
  run(world, 1);
}

// One way of handing a bad value to a body. The function passes on the setter's own result, so
// false means the value was refused.
struct NotFiniteCase {
  const char* name;
  std::function<bool(PhysicsBody&)> give;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name when a
// test fails.
void PrintTo(const NotFiniteCase& c, std::ostream* out) { *out << c.name; }

class NotFinite : public ::testing::TestWithParam<std::tuple<NotFiniteCase, bool>> {};

// Whatever a caller hands over, enabled or not, Chipmunk never sees a value
// that is not a finite number, so it can't abort on the next step.
TEST_P(NotFinite, IsRefusedWhetherTheBodyIsEnabledOrNot) {
  const auto& [c, enabled] = GetParam();
  engine::PhysicsWorld world;
  auto body = freeBox(world);
  ASSERT_TRUE(body->setEnabled(enabled));
  engine::LogCapture log;
  EXPECT_FALSE(c.give(*body));
  EXPECT_TRUE(log.contains("not a finite number"));
  // Enabling brings anything held back into the simulation, so a bad value stored while disabled
  // would surface in the two steps below. For a body that is already enabled the call must still
  // succeed.
  ASSERT_TRUE(body->setEnabled(true));
  run(world, 2);
  EXPECT_TRUE(std::isfinite(body->position().x) && std::isfinite(body->velocity().y));
  EXPECT_TRUE(std::isfinite(body->angle()) && std::isfinite(body->angularVelocity()));
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Combine crosses the six bad values with both enabled states, which gives twelve tests.
INSTANTIATE_TEST_SUITE_P(
    Values, NotFinite,
    ::testing::Combine(
        ::testing::Values(NotFiniteCase{"Impulse", [](PhysicsBody& b) { return b.applyImpulse({kNaN, 0}); }},
                          NotFiniteCase{"ImpulsePoint", [](PhysicsBody& b) { return b.applyImpulse({1, 0}, {0, kInfinity}); }},
                          NotFiniteCase{"Velocity", [](PhysicsBody& b) { return b.setVelocity({0, -kInfinity}); }},
                          NotFiniteCase{"AngularVelocity", [](PhysicsBody& b) { return b.setAngularVelocity(kNaN); }},
                          NotFiniteCase{"Position", [](PhysicsBody& b) { return b.setPosition({kInfinity, 0}); }},
                          NotFiniteCase{"Angle", [](PhysicsBody& b) { return b.setAngle(kNaN); }}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<NotFiniteCase, bool>>& info) {
      // Each value occurs twice, so the suffix keeps the test names unique, as in ImpulseEnabled
      // and ImpulseDisabled.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Enabled" : "Disabled");
    });

TEST(WorldStep, ALockedRotationStaysLockedAfterTheBodyIsDisabledAndEnabled) {
  engine::PhysicsWorld world;
  auto body = freeBox(world);
  ASSERT_TRUE(body->setRotationEnabled(false));
  ASSERT_TRUE(body->setEnabled(false));
  ASSERT_TRUE(body->setEnabled(true));
  // Enabling must restore the infinite moment of the lock and not recompute a finite one from the
  // shape, while the mass stays at its ordinary 100.
  EXPECT_TRUE(std::isinf(body->moment()));
  EXPECT_FLOAT_EQ(body->mass(), 100);
}

TEST(WorldStep, KinematicBodyMovesByItsVelocityAndStaticOneRefusesOne) {
  engine::PhysicsWorld world;
  BodyDefinition definition;
  definition.type = BodyType::Kinematic;
  auto gondola = world.createBox({50, 10}, definition).body;
  ASSERT_TRUE(gondola->setVelocity({30, 0}));
  run(world, 60);
  EXPECT_NEAR(gondola->position().x, 30, 1e-2);
  // The world's gravity is left on, so a height of 0 shows that it doesn't act on a kinematic
  // body. Sideways, 30 units per second for one second give x = 30.
  EXPECT_NEAR(gondola->position().y, 0, 1e-6);
  definition.type = BodyType::Static;
  auto wall = world.createBox({10, 50}, definition).body;
  engine::LogCapture log;
  EXPECT_FALSE(wall->setVelocity({1, 0}));
  EXPECT_TRUE(log.contains("static"));
}

TEST(WorldStep, BodiesOutliveTheirWorldAsStaleButSafeHandles) {
  Ref<PhysicsBody> kept;
  {
    auto world = std::make_unique<engine::PhysicsWorld>();
    kept = freeBox(*world, {3, 4});
    run(*world, 2);
    ASSERT_TRUE(kept->isInWorld());
  }
  // The handle shares ownership of the body, so the body survives its world, but its link to the
  // world must be cleared and not left dangling. The calls below then have to work without a
  // world.
  EXPECT_FALSE(kept->isInWorld());
  EXPECT_EQ(kept->world(), nullptr);
  kept->removeFromWorld();
  EXPECT_TRUE(kept->setEnabled(false));
  EXPECT_TRUE(kept->setPosition({7, 8}));
  EXPECT_EQ(kept->position(), Vec2(7, 8));
}

TEST(WorldStep, RemovalOutsideAStepIsImmediate) {
  engine::PhysicsWorld world;
  auto body = freeBox(world);
  auto other = freeBox(world, {50, 0});
  body->removeFromWorld();
  EXPECT_FALSE(body->isInWorld());
  // The list shrinks as soon as the call returns, with no step needed to carry out the removal.
  ASSERT_EQ(world.bodies().size(), 1u);
  EXPECT_EQ(world.bodies()[0], other);
  run(world, 10);
  EXPECT_EQ(body->position(), Vec2(0, 0));
}

TEST(WorldStep, RunAfterStepOutsideAStepRunsAtOnce) {
  engine::PhysicsWorld world;
  bool ran = false;
  // The callback sets a local variable by reference, and no step follows, so the flag can only be
  // true if the callback ran inside this call.
  world.runAfterStep([&] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace
