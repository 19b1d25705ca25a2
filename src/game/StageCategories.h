#pragma once
// The collision categories of a stage's bodies and the game's contact rule.
//
// Every body of a stage belongs to one category, a single bit. The physics
// world tells the game of a pair only when each one's category is in the
// other's contact-test mask; the pair collides only when each one's
// category is in the other's collision mask and the rule below accepts the
// pair in both orders. The values of DataManager::Object are the bits of
// the map's kinds.

#include <cstdint>
#include <optional>

#include "data/DataManager.h"
#include "engine/physics/PhysicsBody.h"

namespace stage {

// The map's kinds keep their bits; the rest are the stage's own.
enum Category : std::uint32_t {
  kSliceableCrushableBlock = DataManager::kObjectSliceableCrushableBlock,
  kSliceableBlock = DataManager::kObjectSliceableBlock,
  kUnSliceableBlock = DataManager::kObjectUnSliceableBlock,
  kFloor = DataManager::kObjectFloor,
  kEnemy = DataManager::kObjectEnemy,
  kWall = DataManager::kObjectWall,
  kUnMovableEnemy = 0x040,
  kCapsuleOfMovingEnemy = 0x080,
  kCapsuleOfUnMovableEnemy = 0x100,
  kGondola = DataManager::kObjectGondola,
  kCapsuleOfUnSliceableBlock = 0x800,  // a gondola's platform
};

inline constexpr std::uint32_t kSliceableCategories = kSliceableCrushableBlock | kSliceableBlock;

struct CategoryRule {
  std::uint32_t category;
  engine::BodyType type;
  bool rotationEnabled;  // enemies: as the classifier is asked
  bool gravityEnabled;
  std::uint32_t collisionMask;
  std::uint32_t contactTestMask;
};

// The rule of a category; null for a value that is not one.
const CategoryRule* categoryRule(std::uint32_t category);

// Gives the body its category, masks, kind, rotation and gravity; `rotation`
// overrides the rule's for the enemy kinds. Outside a physics step only.
void classify(engine::PhysicsBody& body, std::uint32_t category, std::optional<bool> rotation = std::nullopt);

// What a contact between a body of category `a` and one of category `b`
// means to `a`'s side, and whether `a` lets the pair collide.
enum class ContactAction {
  None,
  SpringEnemy,           // b is an enemy standing on the floor a
  DefeatEnemy,           // a is an enemy, b a crushable block
  DefeatUnMovableEnemy,  // the same for an enemy that stands still
  ReverseDirection,      // a is a moving enemy's capsule, b a wall
  ReverseBoth,           // two moving enemies' capsules meet
  StunMovingEnemy,       // a is a moving enemy's capsule, b a sliceable block
  StunUnMovableEnemy,    // the same for an enemy that stands still
  LandingSound,          // a is a gondola's platform, b a block of either sliceable kind
};

struct ContactVerdict {
  bool accept = false;
  ContactAction action = ContactAction::None;
};

ContactVerdict collisionRule(std::uint32_t a, std::uint32_t b);

}  // namespace stage
