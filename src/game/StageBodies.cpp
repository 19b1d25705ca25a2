// Building the stage from its map: walls, floor picture, blocks, enemies,
// gondolas. Pictures that are missing get plain stand-ins in the colours the
// player learns: blue blocks crush, red blocks stun, grey ones stay put.

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/files/FileLocator.h"
#include "engine/physics/PhysicsBodyComponent.h"
#include "engine/render/ClipNode.h"
#include "game/PhysicsWorldScene.h"
#include "game/SliceGeometry.h"
#include "game/StageMapReading.h"

namespace {

// Coordinates the stage's whole numbers hold, far past any screen; a map
// that places something beyond them (or at no number at all) loses it.
constexpr float kFarthestCoordinate = 1e6f;

// Guards the conversions to whole numbers in loadMap: casting a float that is NaN, infinite or
// outside int's range is undefined. The bound is exclusive, so 999999 passes on either axis while
// 1000000 or -1000000 drops the body.
bool onSomeScreen(engine::Vec2 at) {
  const bool fits = std::isfinite(at.x) && std::isfinite(at.y) && std::abs(at.x) < kFarthestCoordinate &&
                    std::abs(at.y) < kFarthestCoordinate;
  if (!fits) engine::logLine("the map places a body at (%g, %g), beyond any screen; it is left out", at.x, at.y);
  return fits;
}

// Grey stone: a dark rim around a lighter face.
constexpr engine::Color4 kFixedBlockColour{150, 146, 140, 255};
constexpr engine::Color4 kFixedBlockRim{84, 80, 76, 255};
constexpr engine::Color4 kFloorColour{92, 70, 52, 255};
constexpr engine::Color4 kMovingEnemyColour{150, 70, 190, 255};
constexpr engine::Color4 kStandingEnemyColour{60, 150, 80, 255};
constexpr engine::Color3 kGondolaColour{110, 90, 60};

// The three floats fill the struct by position, so two arguments in the wrong order would still
// compile; keep density, then restitution, then friction.
engine::PhysicsMaterial material(float density, float restitution, float friction) {
  return {density, restitution, friction};
}

// An enemy as a face in a circle, when its layout can't be loaded.
engine::Ref<engine::Node> enemyStandIn(bool move) {
  // The face hangs under a plain node, so scale and position set on the result apply to the whole
  // face. Order matters among the dots: each is drawn over the earlier ones, so the pupils must
  // follow the whites and the whites the head.
  auto node = engine::make<engine::Node>();
  auto face = engine::ShapeNode::create();
  face->setName("standIn");
  face->drawDot({0, 0}, 56, move ? kMovingEnemyColour : kStandingEnemyColour);
  face->drawDot({-18, 14}, 10, {255, 255, 255, 255});
  face->drawDot({18, 14}, 10, {255, 255, 255, 255});
  face->drawDot({-18, 14}, 4, {20, 20, 20, 255});
  face->drawDot({18, 14}, 4, {20, 20, 20, 255});
  node->addChild(face);
  return node;
}

// A walker wears a headband, a jumper stands on a spring, so the kinds part
// at a glance; on the body, the mark follows every pose's hop and squash.
void wearKindMark(engine::Node& enemy, bool move, bool onlyJump) {
  // Standing enemies go unmarked. The mark is also skipped when the layout has no "monster_body"
  // or the picture is missing; the enemy is still usable without it.
  if (!move) return;
  engine::Node* body = enemy.getChildByName("monster_body");
  if (!body) return;
  auto mark = engine::Sprite::create(onlyJump ? "partsImage/monster/mark_jumper.png"
                                              : "partsImage/monster/mark_walker.png");
  if (!mark) return;
  mark->setName("kindMark");
  const engine::Size size = body->getContentSize();
  mark->setPosition(size.width / 2, size.height / 2);
  body->addChild(mark);
}

// A refusal by the physics world is not fatal to the stage: callers log it here, drop or replace
// that one piece and carry on.
void logRefusedBody(const char* what, engine::PhysicsError error) {
  engine::logLine("stage map: %s left out (%s)", what, engine::describe(error));
}

}  // namespace

// Reads the map and builds its parts in a fixed order: map picture, gondolas, blocks, textured
// tiles, enemies. An unreadable map returns false, yet the star thresholds are still worked out
// from whatever enemyCount holds. Run it once per scene, because the crush rates are turned from
// percentages into fractions in place and a second run would divide them again.
bool PhysicsWorldScene::loadMap() {
  const std::string root = engine::FileLocator::shared().resourceRoot();
  const std::string& designerFolder = DataManager::getInstance()->stageMapFolder;
  // A folder set by the designer wins over the installed stages. With no resource root, "." makes
  // the path relative to the working directory.
  const std::string folder = !designerFolder.empty() ? designerFolder
                                                     : (std::filesystem::path(root.empty() ? "." : root) / "stages").string();
  std::string error;
  std::optional<StageMapContents> contents = readStageMap(mapData, folder, &error);
  if (!contents) {
    engine::logLine("stage %d: its map can't be read: %s", DataManager::getInstance()->currentStage, error.c_str());
  } else {
    engine::TileMapNode& mapNode = *contents->mapNode;
    const engine::Size mapSize = mapNode.getContentSize();
    mapNode.setAnchorPoint({0.5f, 0.5f});
    // Its corner lies at the origin, where the bodies' map coordinates start.
    mapNode.setPosition(float(double(mapSize.width) * 0.5 + 0.1), float(double(mapSize.height) * 0.5 + 0.1));
    addChild(contents->mapNode);
    // Copied into the scene's own member, because contents is gone when this method returns.
    machines = contents->machines;
    createMachine(machines);
    for (const DataManager::block& block : contents->blocks) {
      // The check must come before the casts below, which drop the fraction: a centre at x 120.9
      // is built at 120.
      if (!onSomeScreen(block.center)) continue;
      createBlock(block.localVertices, static_cast<int>(block.localVertices.size()), static_cast<int>(block.center.x),
                  static_cast<int>(block.center.y), block.type);
    }
    // Where the map node has a sprite for the tile, the body gets an empty one, so that the tile
    // is not drawn twice.
    for (const StageMapTexturedTile& tile : contents->texturedTiles)
      createTexturedTileBody(tile, mapNode.tileSprite(kTexturedTileLayer, tile.column, tile.row) != nullptr);
    for (const DataManager::enemy& enemy : contents->enemies)
      if (onSomeScreen(enemy.position))
        createEnemy(static_cast<int>(enemy.position.x), static_cast<int>(enemy.position.y), enemy.move, enemy.onlyJump);
  }
  // Counts the enemies really created, so one left out for its position or refused by the physics
  // world does not raise the number needed for a star.
  totalEnemies = enemyCount;
  crushRate1 /= 100;
  crushRate2 /= 100;
  // Rounded up, so a fraction of an enemy counts as a whole one: with 7 enemies and a rate of 50,
  // 7 × 0.5 = 3.5 asks for 4.
  starThreshold1 = static_cast<int>(std::ceil(totalEnemies * crushRate1));
  starThreshold2 = static_cast<int>(std::ceil(totalEnemies * crushRate2));
  starThreshold3 = totalEnemies;
  return contents.has_value();
}

// Puts an unseen static wall on each side, as tall as the window. Each is centred on the window's
// edge, so 5 of its 10 units reach into view. If one is refused, the other is still built.
void PhysicsWorldScene::createWall() {
  const engine::Size window = engine::Screen::shared().windowSize();
  for (int side = 0; side < 2; ++side) {
    auto wall = engine::Sprite::createBlank({10, window.height}, {0, 255, 0});
    // Fully transparent, so the green above is never seen; the sprite only carries the body.
    wall->setOpacity(0);
    wall->setPosition(side == 0 ? 0.0f : window.width, window.height * 0.5f);
    engine::BodyDefinition definition;
    definition.position = wall->getPosition();
    definition.material = material(0.1f, blockRestitution, blockFriction);
    engine::BodyResult made = world_->createBox(wall->getContentSize(), definition);
    if (!made) {
      logRefusedBody("side wall", made.error);
      continue;
    }
    if (side == 1) made.body->setTag(nextBodyTag++);
    classifyIntoWall(*made.body);
    engine::PhysicsBodyComponent::attach(*wall, made.body);
    addChild(wall);
  }
}

// Adds the picture alone, without a body. What things land on comes from the map's floor blocks,
// built by createBlock.
void PhysicsWorldScene::createFloor() {
  const engine::Size window = engine::Screen::shared().windowSize();
  auto floor = engine::Sprite::create("ground.png");
  // Without the picture the floor blocks of the map show themselves.
  if (!floor) floor = engine::Sprite::createBlank({0, 0});
  floor->setAnchorPoint({0.5f, 0});
  floor->setPosition(window.width * 0.5f, -20);
  // The name is given to the empty substitute too, so a lookup by name finds a node either way.
  floor->setName("floorImage");
  addChild(floor);
}

// Draws the outline in coordinates relative to the block's centre, so the caller need only
// position the returned sprite. The rim is painted first over the full shape and the face on top.
// Two passes take 4 units from each side: a block 12 units wide keeps a face of 4, and one of 10
// or less gets none.
engine::Ref<engine::Sprite> PhysicsWorldScene::makeFixedBlockNode(const std::vector<Point>& outline,
                                                                  engine::Color4 colour) {
  auto sprite = engine::Sprite::createBlank({0, 0});
  auto picture = engine::ShapeNode::create();
  picture->setName("standIn");
  picture->drawPolygon(outline, kFixedBlockRim, 1, {40, 40, 44, 255});
  // Each pass moves the corners 2 units in; a block too thin for a rim
  // on both sides is all rim.
  if (slicing::minimumWidth(outline) > 10)
    picture->drawPolygon(slicing::calculateSmallPolygonVertices(slicing::calculateSmallPolygonVertices(outline)),
                         colour);
  sprite->addChild(picture);
  return sprite;
}

// Builds one block from corners given relative to (x, y). Sliceable kinds are registered for
// cutting and return early; walls, floors and fixed blocks share the second half. Returns null for
// any other kind, or when the world refuses the shape, so callers must check the result.
PhysicsWorldScene::BodyRef PhysicsWorldScene::createBlock(std::vector<Point> localVertices, int count, int x, int y,
                                                          DataManager::Object type) {
  const bool sliceable = type == DataManager::kObjectSliceableCrushableBlock || type == DataManager::kObjectSliceableBlock;
  if (!sliceable && type != DataManager::kObjectUnSliceableBlock && type != DataManager::kObjectFloor &&
      type != DataManager::kObjectWall)
    return nullptr;
  // The clamp lets resize only shorten the list: a count of 5 for 4 corners keeps 4 instead of
  // adding a corner at zero, and a negative count leaves none.
  localVertices.resize(static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(localVertices.size()))));
  engine::BodyDefinition definition;
  definition.position = Point(float(x), float(y));
  definition.material = material(blockDensity, blockRestitution, blockFriction);
  engine::BodyResult made = world_->createPolygon(localVertices, definition);
  if (!made) {
    logRefusedBody("block", made.error);
    return nullptr;
  }
  BodyRef body = made.body;

  if (sliceable) {
    const bool crushable = type == DataManager::kObjectSliceableCrushableBlock;
    const engine::Size window = engine::Screen::shared().windowSize();
    // Corners are relative to the block's centre, so they lie around zero and any of them can push
    // these starting values outwards to the bounding box.
    Point highest(0, 0), lowest(window.width, window.height);
    for (Point p : localVertices) {
      highest = {std::max(highest.x, p.x), std::max(highest.y, p.y)};
      lowest = {std::min(lowest.x, p.x), std::min(lowest.y, p.y)};
    }
    // Measured by the diagonal of the bounding box: 60 × 60 gives about 85 and is small, 60 × 80
    // gives exactly 100 and is not.
    const bool small = crushable && (highest - lowest).length() < 100;
    auto node = makeBlockNode(localVertices, makeBlockPicture(crushable, small));
    node->setPosition(definition.position);
    // The node and its entry in blockAngles share this tag, so the counter may move on only after
    // both have used it.
    node->setTag(nextBlockTag);
    if (crushable)
      classifyIntoSliceableCrushableBlock(*body);
    else
      classifyIntoSliceableBlock(*body);
    engine::PhysicsBodyComponent::attach(*node, body);
    addChild(node, 0);
    blockAngles[nextBlockTag] = 0;
    nextBlockTag += 1;
    sliceableBodies.push_back(body);
    if (crushable) crushableCount += 1;
    return body;
  }

  const bool floor = type == DataManager::kObjectFloor;
  auto sprite = makeFixedBlockNode(localVertices, floor ? kFloorColour : kFixedBlockColour);
  sprite->setPosition(definition.position);
  if (type == DataManager::kObjectWall) {
    // Walls stand 2 units inside their outline; one too thin for that keeps
    // its outline rather than vanish.
    engine::BodyResult inset = world_->createPolygon(slicing::calculateSmallPolygonVertices(localVertices), definition);
    // The body made from the full outline was only the first try for a wall. It has to leave the
    // world, or it would stay there beside its replacement with no sprite attached.
    body->removeFromWorld();
    if (inset) {
      body = inset.body;
    } else {
      engine::BodyResult whole = world_->createPolygon(localVertices, definition);
      // The sprite has not been added to the scene yet, so leaving here drops it as well and no
      // picture without a body remains.
      if (!whole) return nullptr;
      body = whole.body;
    }
    classifyIntoWall(*body);
  } else if (floor) {
    classifyIntoFloor(*body);
  } else {
    classifyIntoUnSliceableBlock(*body);
  }
  // Attached only now, because for a wall the body may have been exchanged above.
  engine::PhysicsBodyComponent::attach(*sprite, body);
  addChild(sprite);
  return body;
}

// Makes two bodies on one centre: the tile itself and an unseen cover of capsuleSize in a category
// of its own, which has its own masks and contact rule. A refused tile leaves nothing behind; a
// refused cover leaves the tile standing without it.
void PhysicsWorldScene::createTexturedTileBody(const StageMapTexturedTile& tile, bool drawnByMap) {
  const Point center = tile.center;
  const float w = tile.size.width * 0.5f, h = tile.size.height * 0.5f;
  auto sprite = drawnByMap ? engine::Sprite::createBlank({0, 0})
                           : makeFixedBlockNode({{-w, h}, {w, h}, {w, -h}, {-w, -h}}, kFixedBlockColour);
  sprite->setPosition(center);
  engine::BodyDefinition definition;
  definition.position = center;
  definition.material = material(0.1f, 0.5f, 0.5f);
  engine::BodyResult made = world_->createBox(tile.size, definition);
  if (!made) return logRefusedBody("textured tile", made.error);
  classifyIntoUnSliceableBlock(*made.body);
  engine::PhysicsBodyComponent::attach(*sprite, made.body);
  addChild(sprite);

  // The cover needs a sprite of its own to carry its body, since the tile's sprite already carries
  // the first one.
  auto capsule = engine::Sprite::createBlank(tile.size);
  capsule->setOpacity(0);
  capsule->setPosition(center);
  engine::BodyResult cover = world_->createBox(tile.capsuleSize, definition);
  if (!cover) return logRefusedBody("textured tile cover", cover.error);
  classifyIntoCapsuleOfUnSliceableBlock(*cover.body);
  engine::PhysicsBodyComponent::attach(*capsule, cover.body);
  addChild(capsule);
}

// Creates an enemy from two circles, its body and a capsule, and appends its state to the parallel
// lists. All of those use the same index, so a new per-enemy list must get its entry here too.
// Returns null, with nothing registered, when either circle is refused.
PhysicsWorldScene::NodeRef PhysicsWorldScene::createEnemy(int x, int y, bool move, bool onlyJump) {
  const int index = enemyCount;
  NodeRef enemy = CsbFileManager::getCsbNode(kEnemyLayout, {});
  if (enemy)
    wearKindMark(*enemy, move, onlyJump);
  else
    enemy = enemyStandIn(move);
  // The death layout starts invisible; its animation shows it.
  NodeRef dieNode = CsbFileManager::getCsbNode(kDieLayout, {});
  if (!dieNode) dieNode = engine::make<engine::Node>();
  enemy->setScale(kEnemyScale);
  enemy->setPosition(float(x), float(y));

  engine::BodyDefinition definition;
  definition.position = enemy->getPosition();
  definition.material = material(enemyDensity, enemyRestitution, enemyFriction);
  engine::BodyResult body = world_->createCircle(kEnemyRadius, definition);
  engine::BodyResult capsuleBody = world_->createCircle(kCapsuleRadius, definition);
  // Both circles or neither: the one that was made is taken out again. Leaving before the lists
  // grow keeps their indices in step with enemyCount.
  if (!body || !capsuleBody) {
    if (body) body.body->removeFromWorld();
    if (capsuleBody) capsuleBody.body->removeFromWorld();
    logRefusedBody("enemy", body ? capsuleBody.error : body.error);
    return nullptr;
  }
  if (move) {
    classifyIntoEnemy(*body.body, false, index);
  } else {
    classifyIntoUnMovalEnemy(*body.body, false, index);
  }
  classifyIntoCapsuleOfEnemy(*capsuleBody.body, move);
  // Subtracting capsuleTagBase from the tag gives back the enemy's index.
  capsuleBody.body->setTag(capsuleTagBase + index);

  auto capsule = engine::Sprite::createBlank({0, 0});
  enemy->addChild(capsule);
  engine::PhysicsBodyComponent::attach(*capsule, capsuleBody.body);
  capsulesOfEnemy.push_back(capsule);
  engine::PhysicsBodyComponent::attach(*enemy, body.body);

  springPending.push_back(true);
  // Drawn for every enemy, even one that has no use for a direction, so each takes exactly one
  // number from the generator.
  const bool bit = (random_.next() & 1) != 0;
  enemyDirection.push_back(onlyJump ? 0 : (bit ? 1 : -1));
  enemyAnimations_.push_back({});
  enemyMovable.push_back(move);
  enemyStunned.push_back(false);
  enemyDefeated_.push_back(false);
  enemyCount += 1;

  addChild(enemy);
  addChild(dieNode);
  enemies.push_back(enemy);
  dieNodes.push_back(dieNode);
  // Comes last, when every list has its entry for this index. The starting pose of a moving enemy
  // uses the same bit as its direction: 1 goes with 260, -1 with 180. A jumper has direction 0 but
  // still gets its pose from the bit.
  if (!move)
    playEnemyAnimation(index, 0, 55, true);
  else
    playEnemyAnimation(index, bit ? 260 : 180, bit ? 260 : 180, true);
  return enemy;
}

// Builds each gondola as a body with a second, unseen platform body on a child sprite. Names carry
// the record's index, so when one is refused the others keep their numbers: gondola0 may be
// followed by gondola2.
void PhysicsWorldScene::createMachine(std::vector<DataManager::machine>& records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    const DataManager::machine& record = records[i];
    auto gondola = engine::Sprite::create("stages/gondola.png");
    if (!gondola) gondola = engine::Sprite::createBlank({float(kGondolaWidth), float(kGondolaHeight)}, kGondolaColour);
    gondola->setName("gondola" + std::to_string(i));
    gondola->setAnchorPoint({0.5f, 0.5f});
    gondola->setPosition(record.startPosition);
    engine::BodyDefinition definition;
    definition.position = record.startPosition;
    definition.material = material(2000, blockRestitution, 80);
    engine::BodyResult body = world_->createBox(gondola->getContentSize(), definition);
    if (!body) {
      logRefusedBody("gondola", body.error);
      continue;
    }
    classifyIntoGondola(*body.body);
    engine::PhysicsBodyComponent::attach(*gondola, body.body);

    const engine::Size size = gondola->getContentSize();
    auto platform = engine::Sprite::createBlank(size);
    platform->setOpacity(0);
    platform->setAnchorPoint({0.5f, 0.5f});
    platform->setName("gondola2" + std::to_string(i));
    gondola->addChild(platform);
    platform->setPosition(96, 16);
    engine::BodyDefinition platformDefinition;
    // Needs the gondola's position and anchor, both set above. On a picture of 192 × 32 the point
    // (96, 16) is the middle, which puts the platform's body right on the gondola's start
    // position.
    platformDefinition.position = gondola->convertToWorldSpace({96, 16});
    platformDefinition.material = material(0.1f, 0.5f, 0.5f);
    engine::BodyResult platformBody = world_->createBox(size, platformDefinition);
    // Without its platform the gondola still goes into the stage and moves.
    if (platformBody) {
      classifyIntoCapsuleOfUnSliceableBlock(*platformBody.body);
      engine::PhysicsBodyComponent::attach(*platform, platformBody.body);
    }
    // Only the gondola's own body is given the speed here; the platform's body gets none.
    body.body->setVelocity(record.speed);
    addChild(gondola, 0);
  }
}
