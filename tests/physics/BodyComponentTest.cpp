/*
 * Checks how PhysicsBodyComponent ties a PhysicsBody to a Node while the world steps. The fixture
 * owns a world and a running root node; tests attach a body to a node, hang the node under the
 * root and call run() to step. Position and rotation flow both ways: a falling body moves its
 * node, and a node moved by hand moves its body. Leaving the running scene disables the body,
 * destroying the node takes it out of the world, and either change made inside a contact listener
 * is held back until the step ends.
 */
#include "engine/physics/PhysicsBodyComponent.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsWorld.h"

using engine::BodyDefinition;
using engine::Node;
using engine::PhysicsBody;
using engine::PhysicsBodyComponent;
using engine::Ref;
using engine::Vec2;

namespace {

// A running root node stands in for the scene.
class NodeFixture : public testing::Test {
 protected:
  // Once the root has entered, a node added under it is running at once, which is what enables its
  // body.
  NodeFixture() : root(engine::make<Node>()) { root->onEnter(); }
  ~NodeFixture() override { root->onExit(); }

  // The box is made without a position: the body takes its place from the node, in world
  // coordinates, once the node hangs under its parent.
  Ref<Node> nodeWithBox(Vec2 position, Node& parent) {
    auto node = engine::make<Node>();
    node->setPosition(position);
    PhysicsBodyComponent::attach(*node, world.createBox({10, 10}).body);
    parent.addChild(node);
    return node;
  }
  // A node whose box touches a static slab (and tells the listeners) within
  // a few frames.
  Ref<Node> nodeFallingOnASlab(Node& parent) {
    // The slab's top is at y = 10 and the box, centred at y = 30, has its bottom at 25, so it
    // falls 15 units before contact. Both sides set contactTestMask, since a contact is reported
    // only when both ask for it.
    BodyDefinition slab;
    slab.type = engine::BodyType::Static;
    slab.contactTestMask = engine::kAllCategories;
    world.createBox({200, 20}, slab);
    auto node = engine::make<Node>();
    node->setPosition(0, 30);
    BodyDefinition falling;
    falling.contactTestMask = engine::kAllCategories;
    PhysicsBodyComponent::attach(*node, world.createBox({10, 10}, falling).body);
    parent.addChild(node);
    return node;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.step();
  }

  // Declared before root, so it is destroyed after it and outlives the nodes the root still holds.
  engine::PhysicsWorld world;
  Ref<Node> root;
};

TEST_F(NodeFixture, NodeFollowsItsFallingAndTurningBody) {
  auto node = nodeWithBox({100, 200}, *root);
  PhysicsBody* body = PhysicsBodyComponent::bodyOf(*node);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->node(), node.get());
  body->setAngularVelocity(1);
  run(30);
  // Node and body positions can be compared directly because the root sits untransformed at the
  // origin.
  EXPECT_EQ(node->getPosition(), body->position());
  EXPECT_LT(node->getPositionY(), 200);
  EXPECT_GT(body->angle(), 0);
  // Counter-clockwise on the body is clockwise-negative on the node.
  EXPECT_NEAR(node->getRotation(), -engine::radiansToDegrees(body->angle()), 1e-4);
}

TEST_F(NodeFixture, ANodeMovedByHandTakesItsBodyAlong) {
  auto node = nodeWithBox({0, 0}, *root);
  PhysicsBody* body = PhysicsBodyComponent::bodyOf(*node);
  EXPECT_EQ(body->position(), Vec2(0, 0));
  node->setPosition(500, 600);
  node->setRotation(90);
  run(2);
  EXPECT_NEAR(body->position().x, 500, 1e-3);
  // Two frames of gravity pull the body slightly below 600, which shows that it was moved there
  // and then went on being simulated.
  EXPECT_LT(body->position().y, 600);
  EXPECT_GT(body->position().y, 599);
  EXPECT_NEAR(body->angle(), -engine::kPi / 2, 1e-4);
}

TEST_F(NodeFixture, AChildBodyLivesInWorldCoordinates) {
  auto parent = engine::make<Node>();
  parent->setPosition(1000, 0);
  root->addChild(parent);
  auto child = nodeWithBox({96, 16}, *parent);
  PhysicsBody* body = PhysicsBodyComponent::bodyOf(*child);
  // A kinematic body ignores gravity, so the positions below can be compared exactly.
  body->setType(engine::BodyType::Kinematic);
  run(1);
  EXPECT_EQ(body->position(), Vec2(1096, 16));
  parent->setPosition(2000, 50);
  run(1);
  // The parent's move alone carries the body: 2000 + 96 = 2096 and 50 + 16 = 66, while the child's
  // local position stays (96, 16).
  EXPECT_EQ(body->position(), Vec2(2096, 66));
  EXPECT_EQ(child->getPosition(), Vec2(96, 16));
}

TEST_F(NodeFixture, DestroyingTheNodeTakesTheBodyOutOfTheWorld) {
  auto node = nodeWithBox({0, 0}, *root);
  // This reference keeps the body alive after its node is gone, so its state can still be read.
  Ref<PhysicsBody> body(PhysicsBodyComponent::bodyOf(*node));
  node->removeFromParent(true);
  // Drops the last reference to the node; destroying it is what detaches the body.
  node.reset();
  EXPECT_FALSE(body->isInWorld());
  EXPECT_EQ(body->node(), nullptr);
  EXPECT_TRUE(world.bodies().empty());
  run(1);
}

TEST_F(NodeFixture, ANodeOffTheRunningSceneKeepsItsBodyDisabled) {
  auto node = nodeWithBox({0, 0}, *root);
  PhysicsBody* body = PhysicsBodyComponent::bodyOf(*node);
  root->onExit();  // a scene pushed over this one
  // Leaving the scene disables the body but does not remove it, so entering again can resume it
  // where it stopped.
  EXPECT_TRUE(body->isInWorld());
  EXPECT_FALSE(body->isEnabled());
  run(10);
  EXPECT_EQ(body->position(), Vec2(0, 0));
  root->onEnter();
  EXPECT_TRUE(body->isEnabled());
  run(10);
  EXPECT_LT(body->position().y, 0);
}

TEST_F(NodeFixture, ANewBodyReplacesTheOldOneWhichLeavesTheWorld) {
  auto node = nodeWithBox({0, 0}, *root);
  Ref<PhysicsBody> old(PhysicsBodyComponent::bodyOf(*node));
  auto replacement = world.createCircle(46).body;
  PhysicsBodyComponent::attach(*node, replacement);
  EXPECT_FALSE(old->isInWorld());
  EXPECT_EQ(PhysicsBodyComponent::bodyOf(*node), replacement.get());
  EXPECT_EQ(replacement->node(), node.get());
  EXPECT_EQ(world.bodies().size(), 1u);
}

TEST_F(NodeFixture, RemovingTheNodeDuringAStepWaitsForTheStepToEnd) {
  auto node = nodeFallingOnASlab(*root);
  Ref<PhysicsBody> body(PhysicsBodyComponent::bodyOf(*node));
  world.addContactBeginListener([&](const engine::PhysicsContact&) {
    // The guard is for a further call of the listener after node has been reset.
    if (node) node->removeFromParent(true);
    node.reset();
    return true;
  });
  engine::LogCapture log;
  run(60);
  // A change refused during a step is logged, so an empty log means the removal was deferred
  // rather than rejected.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(node, nullptr);
  EXPECT_FALSE(body->isInWorld());
  EXPECT_EQ(world.bodies().size(), 1u);
}

TEST_F(NodeFixture, LeavingAndReturningInsideAStepTakesEffectAfterIt) {
  auto holder = engine::make<Node>();
  root->addChild(holder);
  auto node = nodeFallingOnASlab(*holder);
  PhysicsBody* body = PhysicsBodyComponent::bodyOf(*node);
  bool enabledInsideTheStep = false;
  world.addContactBeginListener([&](const engine::PhysicsContact&) {
    // The test's own reference keeps the node alive here, so the body stays attached and is merely
    // due to be disabled once the step ends.
    node->removeFromParent(false);
    enabledInsideTheStep = body->isEnabled();
    return true;
  });
  engine::LogCapture log;
  run(60);
  EXPECT_TRUE(enabledInsideTheStep);
  EXPECT_FALSE(body->isEnabled());
  EXPECT_TRUE(body->isInWorld());
  // No step is running now, so the body is enabled again immediately.
  holder->addChild(node);
  EXPECT_TRUE(body->isEnabled());
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
