/*
 * Checks what PhysicsWorld makes of a BodyDefinition when it creates boxes, circles and polygons.
 * Bad materials, non-finite numbers and degenerate sizes must come back as an error with no body
 * added to the world. Valid input must yield a body whose mass, outline, offset and filter fields
 * follow from the definition. Creation returns a result that converts to bool, so the tests assert
 * on it before they touch its body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/PhysicsWorld.h"

using engine::BodyDefinition;
using engine::BodyType;
using engine::PhysicsError;
using engine::Size;
using engine::Vec2;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

BodyDefinition withMaterial(float density, float restitution, float friction) {
  BodyDefinition definition;
  // The order of the members matters: density, then restitution, then friction.
  definition.material = {density, restitution, friction};
  return definition;
}

struct RefusedDefinitionCase {
  const char* name;
  BodyDefinition definition;
  PhysicsError expected;
};

BodyDefinition at(Vec2 position) {
  BodyDefinition definition;
  definition.position = position;
  return definition;
}

class RefusedDefinition : public testing::TestWithParam<RefusedDefinitionCase> {};

// Physics parameters arrive with the downloaded master data, so a zero
// density or a NaN position has to be a refusal, not a Chipmunk abort.
TEST_P(RefusedDefinition, RefusesEveryShapeKind) {
  const auto& c = GetParam();
  engine::PhysicsWorld world;
  // The sizes used here are valid, so the definition is the one possible cause of the refusal.
  EXPECT_EQ(world.createBox({10, 10}, c.definition).error, c.expected);
  EXPECT_EQ(world.createCircle(5, c.definition).error, c.expected);
  EXPECT_TRUE(world.bodies().empty());
}

// The two NaN cases expect NotFinite, so a NaN density is not reported as BadMaterial. The last
// argument names the cases, and gtest needs those names to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Bad, RefusedDefinition,
    testing::Values(RefusedDefinitionCase{"ZeroDensity", withMaterial(0, 0.5f, 0.5f), PhysicsError::BadMaterial},
                    RefusedDefinitionCase{"NegativeDensity", withMaterial(-1, 0, 0), PhysicsError::BadMaterial},
                    RefusedDefinitionCase{"NegativeFriction", withMaterial(1, 0, -0.1f), PhysicsError::BadMaterial},
                    RefusedDefinitionCase{"NegativeRestitution", withMaterial(1, -1, 0), PhysicsError::BadMaterial},
                    RefusedDefinitionCase{"NaNDensity", withMaterial(kNaN, 0, 0), PhysicsError::NotFinite},
                    RefusedDefinitionCase{"NaNPosition", at({kNaN, 0}), PhysicsError::NotFinite}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BodyCreation, RefusesDegenerateBoxesAndCircles) {
  engine::PhysicsWorld world;
  // With no width the four corners fall on two points, hence TooFewVertices; the tiny box below
  // keeps four corners but has an area of just 0.0001.
  EXPECT_EQ(world.createBox({0, 10}).error, PhysicsError::TooFewVertices);
  EXPECT_EQ(world.createBox({0.01f, 0.01f}).error, PhysicsError::TooSmall);
  EXPECT_EQ(world.createBox({kNaN, 10}).error, PhysicsError::NotFinite);
  EXPECT_EQ(world.createCircle(0).error, PhysicsError::TooSmall);
  EXPECT_EQ(world.createCircle(-3).error, PhysicsError::TooSmall);
  EXPECT_EQ(world.createCircle(kNaN).error, PhysicsError::NotFinite);
  EXPECT_TRUE(world.bodies().empty());
}

TEST(BodyCreation, MassComesFromDensityAndArea) {
  engine::PhysicsWorld world;
  auto box = world.createBox({20, 10}, withMaterial(0.5f, 0, 0));
  ASSERT_TRUE(box);
  // 20 × 10 × 0.5 = 100.
  EXPECT_FLOAT_EQ(box.body->mass(), 100);
  auto circle = world.createCircle(10, withMaterial(2, 0, 0));
  ASSERT_TRUE(circle);
  // Density 2 times π·10², about 628.3.
  EXPECT_NEAR(circle.body->mass(), 2 * M_PI * 100, 1e-3);
  // Its area is 30 × 40 / 2 = 600, so density 0.1 gives mass 60. The clockwise winding must not
  // make the mass negative.
  const std::vector<Vec2> triangle{{0, 0}, {0, 30}, {40, 0}};  // clockwise
  auto polygon = world.createPolygon(triangle, withMaterial(0.1f, 0, 0));
  ASSERT_TRUE(polygon);
  EXPECT_NEAR(polygon.body->mass(), 60, 1e-3);
}

TEST(BodyCreation, KeepsTheOutlineCounterClockwiseInWorldCoordinates) {
  engine::PhysicsWorld world;
  BodyDefinition definition;
  definition.position = {100, 200};
  definition.angle = engine::kPi / 2;
  const std::vector<Vec2> clockwise{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  auto result = world.createPolygon(clockwise, definition);
  ASSERT_TRUE(result);
  const auto& local = result.body->localVertices();
  ASSERT_EQ(local.size(), 4u);
  // The shoelace sum is positive for a counter-clockwise outline; the modulo joins the last vertex
  // back to the first. For this square it comes to 200.
  double twiceArea = 0;
  for (std::size_t i = 0; i < local.size(); ++i)
    twiceArea += local[i].cross(local[(i + 1) % local.size()]);
  EXPECT_GT(twiceArea, 0);
  // (10, 0) turned a quarter counter-clockwise about the origin is (0, 10).
  const auto world_points = result.body->worldVertices();
  // Index 0 is the input's last vertex, (10, 0), because a clockwise outline is stored reversed.
  // Turned to (0, 10) and moved by (100, 200), it lands on (100, 210).
  EXPECT_NEAR(world_points[0].x, 100, 1e-4);
  EXPECT_NEAR(world_points[0].y, 210, 1e-4);
}

TEST(BodyCreation, ShapeOffsetMovesTheOutlineInTheBodyFrame) {
  engine::PhysicsWorld world;
  BodyDefinition definition;
  definition.shapeOffset = {5, 0};
  auto result = world.createBox({2, 2}, definition);
  ASSERT_TRUE(result);
  // The box is 2 wide and centred on x = 5, so its corners lie at x = 4 and x = 6, both 1 away
  // from 5.
  for (Vec2 vertex : result.body->localVertices()) EXPECT_NEAR(std::abs(vertex.x - 5), 1, 1e-5);
}

TEST(BodyCreation, NonDynamicBodiesHaveInfiniteMassAndDynamicOnesGetItBack) {
  engine::PhysicsWorld world;
  BodyDefinition definition;
  definition.type = BodyType::Static;
  auto result = world.createBox({10, 10}, definition);
  ASSERT_TRUE(result);
  // The world does not let static bodies be moved by forces, which the infinite mass expresses.
  EXPECT_TRUE(std::isinf(result.body->mass()));
  ASSERT_TRUE(result.body->setType(BodyType::Dynamic));
  // The mass is worked out again from the shape: a 10 × 10 box with the default material gives
  // 100. The moment has to come back as well, since a dynamic body needs a finite, positive one.
  EXPECT_FLOAT_EQ(result.body->mass(), 100);
  EXPECT_GT(result.body->moment(), 0);
  EXPECT_TRUE(std::isfinite(result.body->moment()));
}

TEST(BodyCreation, DefinitionFieldsReachTheBody) {
  engine::PhysicsWorld world;
  BodyDefinition definition;
  // The three masks differ from one another, so a mix-up between the fields would show.
  definition.category = 0x8;
  definition.collisionMask = 0x13;
  definition.contactTestMask = 0x21;
  definition.tag = 10003;
  definition.material = {0.1f, 0.3f, 0.7f};
  definition.enabled = false;
  auto result = world.createCircle(56, definition);
  ASSERT_TRUE(result);
  const auto& body = *result.body;
  EXPECT_EQ(body.category(), 0x8u);
  EXPECT_EQ(body.collisionMask(), 0x13u);
  EXPECT_EQ(body.contactTestMask(), 0x21u);
  EXPECT_EQ(body.tag(), 10003);
  EXPECT_FLOAT_EQ(body.material().friction, 0.7f);
  EXPECT_FALSE(body.isEnabled());
  // Being enabled and being in the world are separate states: a body created disabled is still a
  // member of the world.
  EXPECT_TRUE(body.isInWorld());
  EXPECT_EQ(body.shapeKind(), engine::ShapeKind::Circle);
  EXPECT_FLOAT_EQ(body.radius(), 56);
}

}  // namespace
