/*
 * Checks when two bodies collide, when their contact is reported, and what a contact listener may
 * do. DropFixture drops a box onto a static slab with chosen masks, and its final height tells
 * whether the pair collided. Listeners run inside world.step(), and their return value accepts or
 * refuses the collision. Because the step is still in progress then, removing a body is deferred,
 * other structural changes are refused, and runAfterStep() is the way to queue them.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

using engine::BodyDefinition;
using engine::BodyType;
using engine::PhysicsContact;
using engine::PhysicsError;
using engine::Ref;
using engine::PhysicsBody;

namespace {

constexpr std::uint32_t kAll = engine::kAllCategories;

// Brace-initialised by position throughout, so the order of the three masks matters.
struct Filter {
  std::uint32_t category, collision, contactTest;
};

// A box dropped onto a static slab; after two seconds it either rests on
// the slab or has fallen through it.
class DropFixture {
 public:
  // The slab's top is at y = 10 and the box's bottom at y = 30, so there is a gap of 20 to fall
  // through before contact. The parameter floor and the local box hide the members of the same
  // name, hence this->.
  DropFixture(Filter falling, Filter floor) {
    BodyDefinition slab;
    slab.type = BodyType::Static;
    slab.category = floor.category;
    slab.collisionMask = floor.collision;
    slab.contactTestMask = floor.contactTest;
    this->floor = world.createBox({200, 20}, slab).body;
    BodyDefinition box;
    box.position = {0, 40};
    box.category = falling.category;
    box.collisionMask = falling.collision;
    box.contactTestMask = falling.contactTest;
    this->box = world.createBox({20, 20}, box).body;
  }
  void run(int frames = 120) {
    for (int i = 0; i < frames; ++i) world.step();
  }
  // A resting box has its centre near y = 20, the slab's top plus half the box; one that fell
  // through is far below 0 by the end of the run.
  bool boxRests() const { return box->position().y > 0; }

  engine::PhysicsWorld world;
  Ref<PhysicsBody> floor, box;
};

struct MaskCase {
  const char* name;
  Filter falling, floor;
  bool collides, reports;
};

// Both rules need both sides to agree: each body's category must be in the other's collisionMask
// to collide, and in the other's contactTestMask to be reported. The two are independent.
// EnemyCapsuleOnWall does not collide, as 0x080 & 0x020 is 0, yet is reported, as 0x0A2 & 0x020
// and 0x180 & 0x080 are both non-zero.
class MaskRule : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskRule, CollidesAndReportsExactlyAsTheMasksSay) {
  const auto& c = GetParam();
  DropFixture drop(c.falling, c.floor);
  int reports = 0;
  drop.world.addContactBeginListener([&](const PhysicsContact& contact) {
    // The contact does not promise which body comes first, so either order is accepted.
    const bool pair = (&contact.bodyA == drop.box.get() && &contact.bodyB == drop.floor.get()) ||
                      (&contact.bodyB == drop.box.get() && &contact.bodyA == drop.floor.get());
    EXPECT_TRUE(pair);
    ++reports;
    return true;
  });
  drop.run();
  EXPECT_EQ(drop.boxRests(), c.collides);
  // A touching pair is reported when the contact begins and not again on later steps, so the count
  // is 1 at most.
  EXPECT_EQ(reports, c.reports ? 1 : 0);
}

// Categories and masks of the stage's bodies: block kinds, floor, wall,
// enemy capsules, gondola and unsliceable block.
INSTANTIATE_TEST_SUITE_P(
    Pairs, MaskRule,
    testing::Values(
        MaskCase{"CrushableBlockOnFloor", {0x001, kAll, 0x858}, {0x008, kAll, 0x013}, true, true},
        MaskCase{"EnemyCapsuleOnWall", {0x080, 0x080, 0x0A2}, {0x020, kAll, 0x180}, false, true},
        MaskCase{"SliceableBlockOnGondola", {0x002, kAll, 0x988}, {0x200, kAll, 0xA04}, true, false},
        MaskCase{"StillCapsuleOnUnsliceableBlock", {0x100, 0x024, 0x023}, {0x004, kAll, 0xA00}, true, false},
        MaskCase{"StillCapsuleOnCrushableBlock", {0x100, 0x024, 0x023}, {0x001, kAll, 0x858}, false, false},
        MaskCase{"OnlyOneSideAcceptsTheCollision", {0x001, kAll, 0}, {0x008, 0x002, 0}, false, false},
        MaskCase{"OnlyOneSideAsksForContacts", {0x001, kAll, 0x008}, {0x008, kAll, 0}, true, false},
        MaskCase{"DefaultMasks", {kAll, kAll, 0}, {kAll, kAll, 0}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContactListener, RefusedPairPassesThroughAndIsReportedOnce) {
  DropFixture drop({0x001, kAll, 0x008}, {0x008, kAll, 0x001});
  int reports = 0;
  drop.world.addContactBeginListener([&](const PhysicsContact&) {
    ++reports;
    // The refusal holds for as long as the two overlap; the box sinks through the slab over
    // several steps without being reported again.
    return false;
  });
  drop.run();
  EXPECT_FALSE(drop.boxRests());
  EXPECT_EQ(reports, 1);
}

TEST(ContactListener, EveryListenerHearsThePairAndOneRefusalIsEnough) {
  DropFixture drop({0x001, kAll, 0x008}, {0x008, kAll, 0x001});
  int first = 0, second = 0;
  drop.world.addContactBeginListener([&](const PhysicsContact&) { return ++first, true; });
  // Refuses after the first listener has accepted, so both must be called and the refusal must
  // win.
  drop.world.addContactBeginListener([&](const PhysicsContact&) { return ++second, false; });
  drop.run();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(drop.boxRests());

  DropFixture again({0x001, kAll, 0x008}, {0x008, kAll, 0x001});
  again.world.addContactBeginListener([](const PhysicsContact&) { return true; });
  // The returned id is the handle for removal. With the refusing listener gone, the accepting one
  // alone decides and the box rests.
  const int removed = again.world.addContactBeginListener([](const PhysicsContact&) { return false; });
  again.world.removeContactBeginListener(removed);
  again.run();
  EXPECT_TRUE(again.boxRests());
}

TEST(ContactListener, ContactCarriesAPointWhereTheBodiesMeet) {
  DropFixture drop({0x001, kAll, 0x008}, {0x008, kAll, 0x001});
  // Starts far from the slab, so the checks below fail if the listener is never called.
  engine::Vec2 point{999, 999};
  drop.world.addContactBeginListener([&](const PhysicsContact& contact) {
    point = contact.point;
    return true;
  });
  drop.run();
  // The surfaces meet at the slab's top, y = 10; the tolerance allows for the box sinking in a
  // little within a step. Sideways the point must lie within the box's half width of 10.
  EXPECT_NEAR(point.y, 10, 1.5);
  EXPECT_LT(std::abs(point.x), 10.5);
}

TEST(ContactListener, AThrowingListenerRefusesTheContactWithoutEndingTheProcess) {
  DropFixture drop({0x001, kAll, 0x008}, {0x008, kAll, 0x001});
  // Throws an int, so catching std::exception alone would not stop it.
  drop.world.addContactBeginListener([](const PhysicsContact&) -> bool { throw 42; });
  engine::LogCapture log;
  drop.run();
  EXPECT_FALSE(drop.boxRests());
  EXPECT_TRUE(log.contains("threw"));
}

TEST(ContactListener, RemovingABodyInsideTheCallbackIsDeferredUntilAfterTheStep) {
  DropFixture drop({0x001, kAll, 0x008}, {0x008, kAll, 0x001});
  // Both flags start at the opposite of the expected value, so the test also fails if the listener
  // never runs.
  bool inWorldRightAfterRemoval = true;
  bool inBodiesDuringStep = false;
  drop.world.addContactBeginListener([&](const PhysicsContact&) {
    drop.box->removeFromWorld();
    drop.box->removeFromWorld();  // twice is harmless
    inWorldRightAfterRemoval = drop.box->isInWorld();
    // The body already reports that it has left, but the list keeps it until the step ends, so a
    // loop over bodies() inside a listener is not disturbed.
    for (const auto& body : drop.world.bodies()) inBodiesDuringStep |= body == drop.box;
    return true;
  });
  drop.run();
  EXPECT_FALSE(inWorldRightAfterRemoval);
  EXPECT_TRUE(inBodiesDuringStep);
  EXPECT_FALSE(drop.box->isInWorld());
  EXPECT_EQ(drop.box->world(), nullptr);
  ASSERT_EQ(drop.world.bodies().size(), 1u);
  EXPECT_EQ(drop.world.bodies()[0], drop.floor);
  // The removed body is still a valid object.
  EXPECT_TRUE(drop.box->setVelocity({1, 2}));
  EXPECT_FLOAT_EQ(drop.box->velocity().x, 1);
}

TEST(ContactListener, ABodyRemovedInAStepTouchesNothingElseInThatStep) {
  engine::PhysicsWorld world;
  BodyDefinition slab;
  slab.type = BodyType::Static;
  slab.category = 0x008;
  slab.contactTestMask = 0x001;
  slab.position = {-40, 0};
  auto left = world.createBox({40, 20}, slab).body;
  slab.position = {40, 0};
  auto right = world.createBox({40, 20}, slab).body;
  BodyDefinition wide;
  // The box spans x = -60 to 60 and the slabs -60 to -20 and 20 to 60, all level, so it reaches
  // both slabs in the same step.
  wide.position = {0, 30};
  wide.category = 0x001;
  wide.contactTestMask = 0x008;
  auto box = world.createBox({120, 20}, wide).body;
  int reports = 0;
  world.addContactBeginListener([&](const PhysicsContact&) {
    ++reports;
    box->removeFromWorld();
    return true;
  });
  for (int i = 0; i < 120; ++i) world.step();
  // The removal made for the first pair must suppress the second one, although that begins in the
  // same step.
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(world.bodies().size(), 2u);
}

TEST(ContactListener, StructuralChangesMidStepAreRefusedWithTheFix) {
  DropFixture drop({0x001, kAll, 0x008}, {0x008, kAll, 0x001});
  // Each result starts at the value the test does not expect, so a listener that never ran cannot
  // pass.
  PhysicsError created = PhysicsError::None;
  bool disabled = true, moved = true, velocitySet = false;
  Ref<PhysicsBody> madeAfterStep;
  drop.world.addContactBeginListener([&](const PhysicsContact&) {
    created = drop.world.createCircle(5).error;
    disabled = drop.box->setEnabled(false);
    moved = drop.box->setPosition({0, 500});
    // Setting a velocity leaves the world's structure alone, so it is allowed during a step.
    velocitySet = drop.box->setVelocity({0, 0});
    // The callback is queued, not run in place, which the null check on the next line confirms.
    drop.world.runAfterStep([&] { madeAfterStep = drop.world.createCircle(5).body; });
    EXPECT_EQ(madeAfterStep, nullptr);
    return true;
  });
  engine::LogCapture log;
  drop.run();
  EXPECT_EQ(created, PhysicsError::WorldStepping);
  EXPECT_FALSE(disabled);
  EXPECT_FALSE(moved);
  EXPECT_TRUE(velocitySet);
  EXPECT_TRUE(drop.box->isEnabled());
  // The message has to name the call that does work from inside a listener.
  EXPECT_TRUE(log.contains("runAfterStep"));
  ASSERT_NE(madeAfterStep, nullptr);
  EXPECT_TRUE(madeAfterStep->isInWorld());
}

}  // namespace
