// The player's strokes: the line that follows the finger, the cut test with
// a cast in each direction, and the pieces that replace a cut block. The
// geometry itself, and why it holds, is in SliceGeometry.cpp.

#include <cmath>
#include <map>

#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsBodyComponent.h"
#include "engine/render/ClipNode.h"
#include "game/PhysicsWorldScene.h"
#include "ui/SoundManager.h"

namespace {

// These names carry state: SliceBlock reads a crushable picture's name to learn which texture its
// pieces must get, and finds a sliceable block's picture by kPictureName. makeBlockPicture writes
// them, so both places must change together.
constexpr const char* kSmallPictureName = "SmallSliceableCrushableTextureName";
constexpr const char* kPictureName = "texture_002.png";
// At most this many shapes per cast count, so a stroke's cost is bounded.
constexpr std::size_t kMostHitsPerCast = 30;
constexpr engine::Color4 kStencilBlue{0, 0, 255, 255};
constexpr engine::Color3 kCrushableStandIn{70, 120, 225};
constexpr engine::Color3 kSliceableStandIn{205, 65, 55};
// Big enough to lie under any block of a stage.
constexpr float kStandInPictureSize = 2400;
// Shorter than this, a stroke is a tap and cuts nothing without a sign.
constexpr float kShortestSeenStroke = 10;
constexpr float kMissedStrokeSeconds = 0.3f;
constexpr float kMissedStrokeGain = 0.25f;

}  // namespace

// Returning false declines the stroke, which happens while the result is shown or while the
// tutorial holds the stage paused. Outside the tutorial, a touch clears both pauses and goes on as
// a stroke.
bool PhysicsWorldScene::onTouchBegan(const engine::Touch& touch) {
  if (resultShown) return false;
  DataManager& data = *DataManager::getInstance();
  if (!data.isTutorialActive) {
    switchPause(false);
    tutorialPause = false;
  } else if (tutorialPause) {
    return false;
  }
  // Held bodies lie outside the world, where no stroke meets them: the
  // first stroke ends the entry's short freeze instead of missing.
  if (isScheduled(kEntryFreezeKey)) {
    unschedule(kEntryFreezeKey);
    world_->setAllBodiesEnabled(true);
  }
  cutLine->clear();
  strokeStart = strokeCurrent = touch.location;
  startMarker = makeMarker(strokeStart);
  return true;
}

// The line is drawn afresh from the start to the finger, because a stroke counts as one straight
// segment whatever path the finger took. With no cuts left nothing is drawn, though strokeCurrent
// still follows.
void PhysicsWorldScene::onTouchMoved(const engine::Touch& touch) {
  cutLine->clear();
  if (cutCount < cutLimit) cutLine->drawSegment(strokeStart, touch.location, 2, cutLineColor);
  strokeCurrent = touch.location;
}

// The order matters: findSlicePoint fills lastStroke_ and raises sliceHappened, which decides the
// cost, the score and the effects, and the flag is lowered at the end so that the next stroke
// starts clean.
void PhysicsWorldScene::onTouchEnded(const engine::Touch& touch) {
  strokeEnd = touch.location;
  cutLine->clear();
  endMarker = makeMarker(strokeEnd);
  lastStroke_ = {};
  lastStroke_.outOfCuts = cutCount >= cutLimit;
  if (!lastStroke_.outOfCuts) findSlicePoint();
  // A stroke costs one cut however many blocks it divides: crossing three blocks raises cutCount
  // by one, and a miss costs nothing.
  if (sliceHappened) cutCount += 1;
  traceStroke();
  if (sliceHappened) {
    scoreUpdate();
    if (engine::Ref<engine::ParticleSystem> particles = engine::ParticleSystem::create("particle/particle_cut.plist")) {
      particles->setVisible(true);
      particles->setPosition(strokeStart);
      particles->setScale(2);
      addChild(particles);
      namespace act = engine::act;
      particles->runAction(act::sequence({act::moveTo(0.2f, strokeEnd), act::removeSelf()}));
    }
    playEffect("se_slash.mp3");
  } else if (cutCount < cutLimit && strokeStart.distance(strokeEnd) >= kShortestSeenStroke) {
    showMissedStroke();
  }
  sliceHappened = false;
  fadeMarker(startMarker);
  fadeMarker(endMarker);
}

// A stroke that cut nothing was still seen: its line flashes out, with a
// soft swish, so the player can tell a miss from a stroke that never came.
void PhysicsWorldScene::showMissedStroke() {
  auto line = engine::ShapeNode::create();
  line->drawSegment(strokeStart, strokeEnd, 2, {cutLineColor.r, cutLineColor.g, cutLineColor.b, 160});
  line->setName("missedStroke");
  addChild(line, 3);
  namespace act = engine::act;
  line->runAction(act::sequence({act::fadeOut(kMissedStrokeSeconds), act::removeSelf()}));
  if (isSoundEffectOn) SoundManager::getInstance()->playEffect("sound/se_slash.mp3", 0.0f, kMissedStrokeGain);
}

// Nothing is tested for a cut, and this stroke has no end marker yet, so only its start marker
// needs to fade.
void PhysicsWorldScene::onTouchCancelled(const engine::Touch&) {
  cutLine->clear();
  fadeMarker(startMarker);
}

PhysicsWorldScene::NodeRef PhysicsWorldScene::makeMarker(Point location) {
  NodeRef marker = engine::Sprite::create("line_point.png");
  if (!marker) {
    auto dot = engine::ShapeNode::create();
    dot->drawDot({0, 0}, 16, {255, 255, 255, 230});
    marker = dot;
  }
  marker->setScale(0.5f);
  marker->setPosition(location);
  addChild(marker, 3);
  return marker;
}

// Markers remove themselves after fading while the members still refer to them; a marker without a
// parent is already off the stage and is left alone.
void PhysicsWorldScene::fadeMarker(const NodeRef& marker) {
  if (!marker || !marker->getParent()) return;
  namespace act = engine::act;
  marker->runAction(act::sequence({act::together({act::scaleTo(0.5f, 2), act::fadeTo(0.5f, 0)}), act::removeSelf()}));
}

// Gathers the hits of both casts by block tag first and cuts only afterwards, since cutting
// changes the world. Pieces made on the way have new tags that are not in these maps, so one
// stroke never cuts its own pieces again.
void PhysicsWorldScene::findSlicePoint() {
  std::map<int, int> hitsPerTag;
  std::multimap<int, Point> pointsPerTag;
  const auto record = [&](Point from, Point to) {
    const std::vector<engine::SegmentHit> hits = world_->castSegment(from, to);
    for (std::size_t i = 0; i < hits.size() && i < kMostHitsPerCast; ++i) {
      const engine::SegmentHit& hit = hits[i];
      if (!(hit.body->category() & stage::kSliceableCategories) || !hit.body->node()) continue;
      const int tag = hit.body->node()->getTag();
      pointsPerTag.emplace(tag, hit.point);
      hitsPerTag[tag] += 1;
    }
  };
  record(strokeStart, strokeEnd);
  record(strokeEnd, strokeStart);
  for (const auto& [tag, count] : hitsPerTag) {
    // A block crossed completely has one hit from each cast, so two. A stroke that starts or ends
    // inside it is reported by one cast only, and the block stays whole.
    if (count != 2) {
      lastStroke_.endsInside += 1;
      continue;
    }
    // A multimap keeps equal keys in the order they were inserted, so the forward cast's point
    // comes first. Swapping the two record calls would swap enter and exit.
    auto range = pointsPerTag.equal_range(tag);
    const Point enter = range.first->second;
    const Point exit = std::next(range.first)->second;
    if (SliceBlock(tag, enter, exit)) {
      sliceHappened = true;
      lastStroke_.blocksCut += 1;
    } else {
      lastStroke_.slivers += 1;
    }
  }
}

// Replaces one block by two pieces, or returns false and leaves it as it was. Everything that can
// fail comes before the first change to the scene.
bool PhysicsWorldScene::SliceBlock(int tag, Point enter, Point exit) {
  NodeRef node = engine::retained(getChildByTag(tag));
  engine::PhysicsBody* body = node ? engine::PhysicsBodyComponent::bodyOf(*node) : nullptr;
  if (!body || !body->isInWorld()) return false;
  const std::uint32_t category = body->category();
  if (category != stage::kSliceableCrushableBlock && category != stage::kSliceableBlock) return false;

  const slicing::CutSides sides = slicing::splitCorners(body->worldVertices(), enter, exit);
  const std::optional<slicing::Piece> first = slicing::makePiece(sides.first);
  const std::optional<slicing::Piece> second = slicing::makePiece(sides.second);
  // A piece too thin to hold its picture, or no area at all: the stroke only
  // grazed the block, which stays whole.
  if (!first || !second) return false;

  // A crushable block's picture can bear either of two names, so it is taken as the first child; a
  // sliceable block's is looked up by name.
  engine::Node* sprite = category == stage::kSliceableCrushableBlock
                             ? (node->getChildrenCount() ? node->getChildren().front().get() : nullptr)
                             : node->getChildByName(kPictureName);
  PiecePicture picture;
  picture.parentPosition = node->getPosition();
  const Point r = sprite ? sprite->getPosition() : Point();
  // Body angles are counter-clockwise radians and node rotations clockwise degrees, hence the
  // minus. A body turned 30 degrees counter-clockwise with a picture rotated by 10 gives -20.
  picture.angle = -engine::radiansToDegrees(body->angle()) + (sprite ? sprite->getRotation() : 0.0f);
  // Only the turn since the picture was laid counts: with 20 stored and 50 now, the offset is
  // turned by 30 degrees.
  picture.textureOffset = slicing::textureOffset(r, picture.angle, blockAngles[tag]);
  picture.small = category == stage::kSliceableCrushableBlock && sprite && sprite->getName() == kSmallPictureName;

  // Both bodies first: a block is replaced only by two pieces, never by one.
  engine::BodyDefinition definition;
  definition.material = {blockDensity, blockRestitution, blockFriction};
  definition.position = first->center;
  engine::BodyResult firstBody = world_->createPolygon(first->corners, definition);
  definition.position = second->center;
  engine::BodyResult secondBody = world_->createPolygon(second->corners, definition);
  // The old block is still in place here, so taking out whichever new body was made undoes the
  // attempt.
  if (!firstBody || !secondBody) {
    if (firstBody) firstBody.body->removeFromWorld();
    if (secondBody) secondBody.body->removeFromWorld();
    engine::logLine("cut refused by the physics world (%s); the block stays whole",
                    engine::describe(firstBody ? secondBody.error : firstBody.error));
    return false;
  }
  addPiece(*first, firstBody.body, category, picture, enter, exit);
  addPiece(*second, secondBody.body, category, picture, enter, exit);
  // One block became two, so the count grows by one.
  if (category == stage::kSliceableCrushableBlock) crushableCount += 1;

  // `node` is a retained reference, so the block's node lives until this method returns, even
  // after it has left the scene.
  body->removeFromWorld();
  removeChild(node.get(), true);
  return true;
}

// Without a texture, a plain coloured square stands in. It gets the same name as the real picture,
// so later cuts treat it alike.
engine::Ref<engine::Sprite> PhysicsWorldScene::makeBlockPicture(bool crushable, bool small) {
  const engine::Ref<engine::Texture>& texture =
      crushable ? (small ? smallCrushableTexture : crushableTexture) : sliceableTexture;
  engine::Ref<engine::Sprite> sprite =
      texture ? engine::Sprite::createWithTexture(texture)
              : engine::Sprite::createBlank({kStandInPictureSize, kStandInPictureSize},
                                            crushable ? kCrushableStandIn : kSliceableStandIn);
  sprite->setAnchorPoint({0.5f, 0.5f});
  sprite->setName(small ? kSmallPictureName : kPictureName);
  return sprite;
}

// The picture is larger than the block and shows only through the stencil, whose corners are
// relative to the node's own position.
PhysicsWorldScene::NodeRef PhysicsWorldScene::makeBlockNode(const std::vector<Point>& corners,
                                                            engine::Ref<engine::Sprite> picture) {
  auto stencil = engine::ShapeNode::create();
  stencil->setAnchorPoint({0.5f, 0.5f});
  stencil->drawPolygon(slicing::calculateSmallPolygonVertices(corners), kStencilBlue, 1, kStencilBlue);
  auto node = engine::ClipNode::create(stencil);
  node->addChild(picture);
  return node;
}

void PhysicsWorldScene::addPiece(const slicing::Piece& piece, BodyRef body, std::uint32_t category,
                                 const PiecePicture& picture, Point enter, Point exit) {
  const bool crushable = category == stage::kSliceableCrushableBlock;
  auto sprite = makeBlockPicture(crushable, crushable && picture.small);
  sprite->setRotation(picture.angle);
  // Keeps the picture where it was on the stage although its parent is now the piece. With the old
  // block at (300, 500), no offset and a piece centred at (320, 480), the picture goes to (-20,
  // 20).
  sprite->setPosition(picture.textureOffset + picture.parentPosition - piece.center);

  body->setTag(nextBodyTag++);
  if (crushable)
    classifyIntoSliceableCrushableBlock(*body);
  else
    classifyIntoSliceableBlock(*body);
  sliceableBodies.push_back(body);

  NodeRef node = makeBlockNode(piece.corners, sprite);
  node->setTag(nextBlockTag);
  node->setPosition(piece.center);
  engine::PhysicsBodyComponent::attach(*node, body);
  // The new body starts unturned and its sprite already carries this angle, so at the next cut the
  // difference from this value is the turn the piece has made since.
  blockAngles[nextBlockTag] = picture.angle;
  nextBlockTag += 1;
  addChild(node, 0);
  // The impulse grows with the mass, so a large and a small piece of the same cut gain the same
  // speed.
  body->applyImpulse(slicing::effectOfSlicing(enter, exit, piece.sidePoint, cutEffect * body->mass()));
}
