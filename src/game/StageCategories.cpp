/*
 * Holds the physics settings of the stage's body categories in one table and decides what a
 * contact means. classify copies a category's row onto a body, while collisionRule answers for one
 * side of a touching pair, so a caller needs both orders to learn what happens to each body.
 * Nothing here keeps state between calls.
 */
#include "game/StageCategories.h"

#include <array>

namespace stage {

namespace {

using engine::BodyType;
constexpr std::uint32_t kAll = engine::kAllCategories;

// The size must match the rows: with fewer, the rest would be zero-filled and category 0 would
// find a rule. Masks are unions of category bits: the wall's contact mask 0x180 is 0x080 | 0x100,
// the two enemy capsules.
constexpr std::array<CategoryRule, 11> kRules{{
    {kSliceableCrushableBlock, BodyType::Dynamic, true, true, kAll, 0x858},
    {kSliceableBlock, BodyType::Dynamic, true, true, kAll, 0x988},
    {kUnSliceableBlock, BodyType::Static, false, true, kAll, 0xA00},
    {kFloor, BodyType::Static, false, false, kAll, 0x013},
    {kEnemy, BodyType::Dynamic, false, true, kAll, 0x029},
    {kWall, BodyType::Static, false, false, kAll, 0x180},
    {kUnMovableEnemy, BodyType::Dynamic, false, true, kAll, 0x009},
    {kCapsuleOfMovingEnemy, BodyType::Dynamic, false, false, 0x080, 0x0A2},
    {kCapsuleOfUnMovableEnemy, BodyType::Dynamic, false, false, 0x024, 0x023},
    // Moved by the game at a set velocity, never pushed about by what rides on it.
    {kGondola, BodyType::Kinematic, false, false, kAll, 0xA04},
    {kCapsuleOfUnSliceableBlock, BodyType::Static, false, true, 0x003, 0x207},
}};

}  // namespace

// Matches the whole value, so two categories joined together find no row. The pointer is into a
// constant table and stays valid.
const CategoryRule* categoryRule(std::uint32_t category) {
  for (const CategoryRule& rule : kRules)
    if (rule.category == category) return &rule;
  return nullptr;
}

void classify(engine::PhysicsBody& body, std::uint32_t category, std::optional<bool> rotation) {
  const CategoryRule* rule = categoryRule(category);
  // An unknown category leaves the body exactly as it was.
  if (!rule) return;
  body.setType(rule->type);
  body.setRotationEnabled(rotation.value_or(rule->rotationEnabled));
  body.setGravityEnabled(rule->gravityEnabled);
  body.setCategory(rule->category);
  body.setCollisionMask(rule->collisionMask);
  body.setContactTestMask(rule->contactTestMask);
}

ContactVerdict collisionRule(std::uint32_t a, std::uint32_t b) {
  switch (a) {
    case kFloor:
      return {true, b == kEnemy ? ContactAction::SpringEnemy : ContactAction::None};
    case kEnemy:
      return {true, b == kSliceableCrushableBlock ? ContactAction::DefeatEnemy : ContactAction::None};
    case kUnMovableEnemy:
      return {true, b == kSliceableCrushableBlock ? ContactAction::DefeatUnMovableEnemy : ContactAction::None};
    case kCapsuleOfMovingEnemy:
      if (b == kWall) return {true, ContactAction::ReverseDirection};
      // Symmetric, so asking in both orders yields this action twice for one meeting.
      if (b == kCapsuleOfMovingEnemy) return {true, ContactAction::ReverseBoth};
      if (b == kSliceableBlock) return {true, ContactAction::StunMovingEnemy};
      return {true, ContactAction::None};
    case kCapsuleOfUnMovableEnemy:
      return {true, b == kSliceableBlock ? ContactAction::StunUnMovableEnemy : ContactAction::None};
    case kCapsuleOfUnSliceableBlock:
      // True only when b has a sliceable bit and no bit outside that pair; 0 fails the first half.
      return {true, (b & kSliceableCategories) && (b & ~kSliceableCategories) == 0 ? ContactAction::LandingSound
                                                                                   : ContactAction::None};
    default:
      return {false, ContactAction::None};
  }
}

}  // namespace stage
