// The stage's rules: what a contact means, hopping enemies, falling blocks,
// shuttling gondolas and the wait for the stage to come to rest.
//
// Contact listeners run inside the physics step. Plain bookkeeping (a hop
// due, a direction turned) is done there at once; everything that changes
// the world (a defeat, a stun, a lesson that freezes the stage) is queued
// and runs right after the step.

#include <cmath>
#include <set>

#include "engine/core/Actions.h"
#include "engine/core/Screen.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsBodyComponent.h"
#include "game/PhysicsWorldScene.h"
#include "ui/SoundManager.h"

namespace {

DataManager& data() { return *DataManager::getInstance(); }

// A zero vector stays zero instead of being divided by zero, as with the velocity of a gondola
// standing still.
engine::Vec2 normalised(engine::Vec2 v) {
  const float length = v.length();
  return length > 0 ? v / length : engine::Vec2();
}

// Drops the fractions, so small trembling within one unit counts as rest: 12.9 and 12.1 both
// become 12.
engine::Vec2 truncated(engine::Vec2 p) { return {float(int(p.x)), float(int(p.y))}; }

// Settle checks run every this many frames once play has ended.
constexpr int kSettleCheckInterval = 30;
// These limits count frames but are tested with "greater than" at every 30th one, so 150 takes
// effect at 180 and 50 at 60.
constexpr int kRestFramesBeforeResult = 150;
constexpr int kRestFramesWhenFinished = 50;
// The cap for a stage that does not come to rest; it is tested on each waiting frame, not at the
// interval.
constexpr int kLongestSettleFrames = 480;
// Fills distance slots that have no measurement yet, so that a first real distance does not look
// unchanged.
constexpr float kUnmeasured = 9999;

// Grows a list and leaves existing values alone; a list already long enough is not shortened.
template <class T>
void growTo(std::vector<T>& list, std::size_t size, T value) {
  if (list.size() < size) list.resize(size, value);
}

}  // namespace

// ---- contacts ----

bool PhysicsWorldScene::onContactBegin(const engine::PhysicsContact& contact) {
  // Both orders are evaluated before they are combined. Joining the calls directly with && would
  // skip the second one after a refusal and lose the action it may queue.
  const bool first = collisionDetect(contact.bodyA, contact.bodyB);
  const bool second = collisionDetect(contact.bodyB, contact.bodyA);
  return first && second;
}

bool PhysicsWorldScene::collisionDetect(engine::PhysicsBody& a, engine::PhysicsBody& b) {
  const stage::ContactVerdict verdict = stage::collisionRule(a.category(), b.category());
  if (verdict.action != stage::ContactAction::None) queueContactAction(verdict.action, a, b);
  return verdict.accept;
}

// Enemies and their capsules share one index space above two bases: enemyTagBase + 2 and
// capsuleTagBase + 2 both give 2. This needs the capsule base to lie above the enemies' tags. Tags
// outside the list give -1.
int PhysicsWorldScene::enemyIndexOf(const engine::PhysicsBody& body) const {
  const int tag = body.tag();
  const int k = tag >= capsuleTagBase ? tag - capsuleTagBase : tag - enemyTagBase;
  return k >= 0 && static_cast<std::size_t>(k) < enemies.size() ? k : -1;
}

// Which side is the enemy depends on the action: for a hop it is b, for a defeat, a turn or a stun
// it is a.
void PhysicsWorldScene::queueContactAction(stage::ContactAction action, engine::PhysicsBody& a, engine::PhysicsBody& b) {
  using stage::ContactAction;
  switch (action) {
    case ContactAction::SpringEnemy:
      if (int k = enemyIndexOf(b); k >= 0) springPending[k] = true;
      break;
    case ContactAction::DefeatEnemy:
    case ContactAction::DefeatUnMovableEnemy: {
      const int k = enemyIndexOf(a);
      if (k < 0 || enemyDefeated_[k]) break;
      // Counted once, however many blocks touch it in this step.
      enemyDefeated_[k] = true;
      a.removeFromWorld();
      const bool unMovable = action == ContactAction::DefeatUnMovableEnemy;
      // The block's tag is copied now, so the queued call does not depend on the block's body
      // still existing after the step.
      world_->runAfterStep([this, k, unMovable, block = b.tag()] { defeatEnemy(k, unMovable, block); });
      break;
    }
    case ContactAction::ReverseDirection:
    case ContactAction::ReverseBoth:
      // For two capsules the rule runs once from each side, so each enemy
      // turns exactly once.
      if (int k = enemyIndexOf(a); k >= 0) enemyDirection[k] = -enemyDirection[k];
      break;
    case ContactAction::StunMovingEnemy:
    case ContactAction::StunUnMovableEnemy: {
      const int k = enemyIndexOf(a);
      if (k < 0) break;
      const bool moving = action == ContactAction::StunMovingEnemy;
      // Several stuns of one enemy may be queued in the same step; stunEnemy itself drops the
      // repeats.
      world_->runAfterStep([this, k, moving, block = b.tag()] { stunEnemy(k, moving, block); });
      break;
    }
    case ContactAction::LandingSound:
      landingSound(b);
      break;
    case ContactAction::None:
      break;
  }
}

void PhysicsWorldScene::defeatEnemy(int k, bool unMovable, int blockTag) {
  engine::Node* enemy = enemies[k].get();
  traceEnemyFact("defeat", k, blockTag);
  // Read before the node leaves the scene, because the death animation is placed here afterwards.
  const engine::Vec2 where = enemy->getPosition();
  // The count goes down together with the node's removal, so an enemy already out of the scene is
  // not subtracted again.
  if (enemy->getParent()) {
    if (engine::PhysicsBody* body = engine::PhysicsBodyComponent::bodyOf(*enemy)) body->removeFromWorld();
    if (engine::PhysicsBody* capsule = engine::PhysicsBodyComponent::bodyOf(*capsulesOfEnemy[k])) capsule->removeFromWorld();
    enemy->removeFromParent(true);
    enemyCount -= 1;
  }
  playEffect("se_enemy_die.mp3");
  engine::Node& dieNode = *dieNodes[k];
  dieNode.setPosition(where);
  if (!csbManager->playRangeCsbAnimation(kDieLayout, &dieNode, false, 0, 30)) {
    // No death layout: a puff of smoke stands in for it.
    auto puff = engine::ShapeNode::create();
    puff->drawDot({0, 0}, 48, {235, 235, 235, 200});
    dieNode.addChild(puff);
    namespace act = engine::act;
    puff->runAction(act::sequence({act::together({act::scaleTo(0.5f, 1.6f), act::fadeOut(0.5f)}), act::removeSelf()}));
  }
  // The level must be worked out first, since the display's refresh reads it to start the star
  // animation.
  updateClearLevel();
  scoreUpdate();

  DataManager& d = data();
  // The lesson opens on stage 1 after an unmovable enemy's defeat, unless another lesson holds the
  // stage or it is a bonus stage.
  if (unMovable && d.currentStage == 1 && !tutorialPause && !d.isTutorialActive && !d.isBonusMode) {
    pauseForLesson(StageLesson::BlueDefeats);
    // The defeat stays on screen, half played, under the lesson.
    csbManager->playRangeCsbAnimation(kDieLayout, &dieNode, false, 12, 12);
    dieNode.pause();
    // The result follows the lesson, not the settle check.
    resultShown = true;
  }
  if (enemyCount <= 0) playFinished = true;
}

// Swaps the enemy's body for a circle of the stunned radius at the same place and shows a held
// pose. An enemy already stunned or defeated is left alone, and if the circle cannot be made the
// enemy stays as it was.
void PhysicsWorldScene::stunEnemy(int k, bool moving, int blockTag) {
  if (enemyStunned[k] || enemyDefeated_[k]) return;
  engine::Node& enemy = *enemies[k];
  engine::BodyDefinition definition;
  definition.position = enemy.getPosition();
  definition.material = {enemyDensity, enemyRestitution, enemyFriction};
  engine::BodyResult made = world_->createCircle(kStunnedEnemyRadius, definition);
  if (!made) return;
  if (moving)
    classifyIntoEnemy(*made.body, true, k);
  else
    classifyIntoUnMovalEnemy(*made.body, true, k);
  // The old body has to be fetched and taken out before the new one is attached; afterwards the
  // lookup would find the new one.
  if (engine::PhysicsBody* old = engine::PhysicsBodyComponent::bodyOf(enemy)) old->removeFromWorld();
  engine::PhysicsBodyComponent::attach(enemy, made.body);

  playEffect("se_enemy_voice_02.mp3");
  playEffect("se_block_enemy.mp3");
  // The same first and last frame holds one pose, chosen by the direction the enemy faces.
  const int frame = enemyDirection[k] == -1 ? 190 : 265;
  playEnemyAnimation(k, frame, frame, true);
  enemyStunned[k] = true;
  traceEnemyFact("stun", k, blockTag);
  if (engine::Node* face = enemy.getChildByName("standIn")) face->setColor({255, 215, 110});

  // Without its capsule the stunned enemy no longer gets the contacts that turned it round.
  engine::Node& capsule = *capsulesOfEnemy[k];
  if (capsule.getParent()) {
    if (engine::PhysicsBody* body = engine::PhysicsBodyComponent::bodyOf(capsule)) body->removeFromWorld();
    capsule.removeFromParent(true);
  }

  DataManager& d = data();
  if (!moving && d.currentStage == 3 && !tutorialPause && !d.isTutorialActive && !d.isBonusMode)
    pauseForLesson(StageLesson::RedStuns);
}

// Two flags work together: tutorialPause says the stage is held, isTutorialActive says the lesson
// is open. When update finds the first still set and the second cleared, the lesson is over.
void PhysicsWorldScene::pauseForLesson(StageLesson lesson) {
  tutorialPause = true;
  data().isTutorialActive = true;
  showLesson(lesson);
  switchPause(true);
  // Frozen, but update keeps running to notice the lesson's end.
  scheduleUpdate();
  updateRunning_ = true;
}

void PhysicsWorldScene::landingSound(engine::PhysicsBody& block) {
  if (!isSoundEffectOn) return;
  // Loudness grows with speed and mass. Speed 25 with mass 600 gives 0.5 * 0.2 = 0.1 and is heard;
  // speed 10 gives 0.04, below the limit, and stays silent.
  const double gain = (double(block.velocity().length()) / 50) * (double(block.mass()) / 3000);
  if (gain > 0.05) SoundManager::getInstance()->playEffect("sound/se_block_stage.mp3", 1.0f, static_cast<float>(gain));
}

// ---- the frame ----

void PhysicsWorldScene::springEnemy(int k) {
  // Scales the hop to the window: 960 wide gives 1, while 1920 wide gives 0.5 and so half the
  // impulse.
  const float s = 960.0f / engine::Screen::shared().windowSize().width;
  const engine::Vec2 impulse(enemyCrosswiseMovement * s * float(enemyDirection[k]) * 100,
                             enemyLongitudinalMovement * s * 100);
  // The request is dropped here, not kept: update clears the pending mark after the call either
  // way.
  if (!enemyMovable[k] || enemyStunned[k]) return;
  if (enemyDirection[k] == -1)
    playEnemyAnimation(k, 128, 180, false);
  else
    playEnemyAnimation(k, 207, 260, false);
  engine::PhysicsBody* body = engine::PhysicsBodyComponent::bodyOf(*enemies[k]);
  if (body && body->isInWorld()) body->applyImpulse(impulse);
}

void PhysicsWorldScene::update(float /*dt*/) {
  // The step comes first, so hops, defeats and stuns from this frame's contacts are already known
  // to the loops below.
  world_->step();

  for (std::size_t k = 0; k < enemies.size(); ++k) {
    // A hop asked for while the bodies are held (the entry freeze, a
    // lesson) waits until they move again.
    const engine::PhysicsBody* body = engine::PhysicsBodyComponent::bodyOf(*enemies[k]);
    // Waiting applies to a body that is in the world but disabled. With no body, or one out of the
    // world, the request is used up at once.
    if (springPending[k] && !(body && body->isInWorld() && !body->isEnabled())) {
      springEnemy(static_cast<int>(k));
      springPending[k] = false;
    }
    capsulesOfEnemy[k]->setPosition(0, 0);
  }

  // The effect starts as a block in the band above the floor starts to move
  // (or comes in moving), once: pieces moving in the band must not start it
  // frame after frame.
  std::set<const engine::PhysicsBody*> fallingInBand;
  for (std::size_t i = 0; i < sliceableBodies.size(); ++i) {
    // A counted copy, since removeBlock may erase slot i while the body is still in use.
    const BodyRef body = sliceableBodies[i];
    // A cut block's body stays listed; once out of the world it is history.
    if (!body->isInWorld()) continue;
    const engine::Vec2 p = body->position();
    const engine::Vec2 v = body->velocity();
    const float m = body->mass();
    // The band's height follows the square root of the mass. Mass 500 gives sqrt(1000 / 0.1) =
    // 100, so the band runs from 140 to 240 and the particles get a scale of about 0.45.
    const float d = std::sqrt((m + m) / 0.1f);
    if (140 < p.y && p.y < d + 140 && std::abs(v.y) > 1) {
      // The pointers serve as identities to compare with the previous frame's set; they are not
      // followed.
      fallingInBand.insert(body.get());
      if (!bodiesFallingInBand.count(body.get()))
        setParticlesBlockLost({p.x, p.y - d}, static_cast<float>(double(d) * 0.5 / 111));
    }
    // The entry that moves into place i waits for the next frame.
    if (p.y < 0) removeBlock(*body, i);
  }
  bodiesFallingInBand = std::move(fallingInBand);

  // Runs after the removals above, so the loss of the last crushable block counts in this same
  // frame.
  checkEndOfPlay();
  updateMachine(machines);

  DataManager& d = data();
  // Once the stage 3 lesson closes, play resumes where it was held.
  if (d.currentStage == 3 && tutorialPause && !d.isTutorialActive && !d.isBonusMode && !resultShown) {
    switchPause(false);
    tutorialPause = false;
  }
  // After the stage 1 lesson the result follows directly. The condition can hold again on a later
  // frame, and showResult then returns because its layer exists.
  if (d.currentStage == 1 && tutorialPause && !d.isTutorialActive && resultShown && !d.isBonusMode) showResult();
}

bool PhysicsWorldScene::removeBlock(engine::PhysicsBody& body, std::size_t index) {
  // Holds the body through the whole removal, because erasing the list's entry could otherwise
  // drop its last reference.
  const BodyRef kept = engine::retained(&body);
  engine::Node* node = kept->node();
  kept->removeFromWorld();
  if (node) node->removeFromParent(true);
  if (kept->category() == stage::kSliceableCrushableBlock) crushableCount -= 1;
  if (index < sliceableBodies.size()) {
    // The last positions and the gondola distances are parallel to this list. They must lose the
    // same index, or the settle check would compare a block with its neighbour's history. An index
    // past the end skips this clean-up.
    sliceableBodies.erase(sliceableBodies.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < blockLastPositions.size()) blockLastPositions.erase(blockLastPositions.begin() + static_cast<std::ptrdiff_t>(index));
    for (auto* table : {&blockGondolaDistances, &blockGondolaDistancesBefore})
      for (std::vector<float>& row : *table)
        if (index < row.size()) row.erase(row.begin() + static_cast<std::ptrdiff_t>(index));
  }
  if (crushableCount <= 0) playFinished = true;
  return true;
}

void PhysicsWorldScene::setParticlesBlockLost(Point position, float scale) {
  if (isSoundEffectOn) SoundManager::getInstance()->playEffect("sound/se_block_fall.mp3", 1.0f, 0.3f);
  for (const char* file : {"particle/particle_star.plist", "particle/particle_smog.plist"}) {
    engine::Ref<engine::ParticleSystem> particles = engine::ParticleSystem::create(file);
    // A particle file that cannot be loaded is passed over; the sound has already been played.
    if (!particles) continue;
    particles->setAutoRemoveOnFinish(true);
    particles->setPosition(position);
    particles->setScale(scale);
    addChild(particles);
  }
}

void PhysicsWorldScene::updateMachine(std::vector<DataManager::machine>& records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    DataManager::machine& record = records[i];
    engine::Node* gondola = getChildByName("gondola" + std::to_string(i));
    engine::PhysicsBody* body = gondola ? engine::PhysicsBodyComponent::bodyOf(*gondola) : nullptr;
    if (!body || !body->isInWorld()) continue;
    const engine::Vec2 speed = record.speed;
    // The sum of two unit vectors has length 2 when they agree and 0 when they oppose. A length
    // below 1 means more than 120 degrees apart, so the gondola is on its way back.
    const bool against = (normalised(body->velocity()) + normalised(speed)).length() < 1;
    // Setting the full speed anew each frame keeps collisions from slowing the gondola down.
    body->setVelocity(against ? -speed : speed);
    const engine::Vec2 position = gondola->getPosition();
    if (!record.isReturning) {
      // Multiplying by the speed makes one test serve both directions. At speed 2 with the turn at
      // 300, position 310 gives 600 < 620; at speed -2 with the turn at 100, position 90 gives
      // -200 < -180. An axis without speed compares 0 with 0 and does not trigger.
      if (speed.x * record.returnPosition.x < speed.x * position.x ||
          speed.y * record.returnPosition.y < speed.y * position.y) {
        body->setVelocity(-speed);
        record.isReturning = true;
      }
    }
    if (record.isReturning) {
      // The mirrored test for the way back. Snapping to the start keeps the overshoot from adding
      // up over many trips.
      if (speed.x * record.startPosition.x > speed.x * position.x ||
          speed.y * record.startPosition.y > speed.y * position.y) {
        gondola->setPosition(record.startPosition);
        body->setVelocity(speed);
        record.isReturning = false;
      }
    }
    if (engine::Node* platform = gondola->getChildByName("gondola2" + std::to_string(i))) platform->setPosition(96, 16);
  }
}

// ---- end of play ----

void PhysicsWorldScene::checkEndOfPlay() {
  const bool ended = cutCount >= cutLimit || playFinished;
  // A lesson holds the stage frozen: nothing is at rest, nothing is stored.
  if (!ended || resultShown || tutorialPause) return;
  // This counter runs from the end of play without a restart, unlike checkFrames, which goes back
  // to 0 until the stage has first settled.
  settleFrames += 1;
  if (checkFrames % kSettleCheckInterval == 0) {
    const bool settled = stageHasSettled();
    // The first settled check just starts the rest period. The result then comes at 180 if the
    // stage is settled at that check, or at 60 if play has finished, even when something moves
    // again.
    if (!firstSettleSeen) {
      checkFrames = 0;
      if (settled) firstSettleSeen = true;
    } else if ((settled && checkFrames > kRestFramesBeforeResult) || (playFinished && checkFrames > kRestFramesWhenFinished)) {
      showResultOnce();
    }
  }
  if (settleFrames > kLongestSettleFrames) showResultOnce();
  checkFrames += 1;
}

void PhysicsWorldScene::showResultOnce() {
  // The rest check and the cap can both call in the same frame; the second call stops here.
  if (resultShown) return;
  showResult();
  resultShown = true;
}

// Tells whether something that moved is riding a gondola: its whole-number distance to one must
// equal the two before it. From empty slots, 52, 52, 52 is excused at the third call. The callers
// ask just when a position has changed, so these are not evenly spaced samples.
bool PhysicsWorldScene::keptDistanceToAGondola(engine::Vec2 position, std::size_t index,
                                               std::vector<std::vector<float>>& last,
                                               std::vector<std::vector<float>>& before) {
  bool excused = false;
  growTo(last, machines.size(), {});
  growTo(before, machines.size(), {});
  // Goes on after a match, since the distances to the other gondolas must still be recorded for
  // the next call.
  for (std::size_t g = 0; g < machines.size(); ++g) {
    engine::Node* gondola = getChildByName("gondola" + std::to_string(g));
    if (!gondola) continue;
    growTo(last[g], index + 1, kUnmeasured);
    growTo(before[g], index + 1, kUnmeasured);
    const int distance = static_cast<int>(gondola->getPosition().distance(position));
    if (distance == static_cast<int>(last[g][index]) && distance == static_cast<int>(before[g][index])) excused = true;
    before[g][index] = last[g][index];
    last[g][index] = static_cast<float>(distance);
  }
  return excused;
}

bool PhysicsWorldScene::stageHasSettled() {
  // A moving body clears this but does not end the loops: the remaining last positions have to be
  // stored for the next check.
  bool settled = true;
  // New slots start at (0, 0), so a block added by a cut normally counts as moved at its first
  // check.
  growTo(blockLastPositions, sliceableBodies.size(), Point());
  for (std::size_t i = 0; i < sliceableBodies.size(); ++i) {
    const BodyRef& body = sliceableBodies[i];
    if (!body->isInWorld()) continue;
    const Point p = truncated(body->position());
    if (p != blockLastPositions[i] &&
        !keptDistanceToAGondola(body->position(), i, blockGondolaDistances, blockGondolaDistancesBefore))
      settled = false;
    blockLastPositions[i] = p;
  }
  growTo(enemyLastPositions, enemies.size(), Point());
  for (std::size_t k = 0; k < enemies.size(); ++k) {
    const engine::Vec2 position = enemies[k]->getPosition();
    // Enemies are compared in steps of ten, coarser than the blocks: x = 127 becomes 120, so
    // swaying up to 129 is rest.
    const Point p(float(int(position.x) / 10 * 10), float(int(position.y) / 10 * 10));
    // Enemies that can hop are left out, because their hopping would keep the stage from settling.
    if (!enemyMovable[k] && p != enemyLastPositions[k] &&
        !keptDistanceToAGondola(position, k, enemyGondolaDistances, enemyGondolaDistancesBefore))
      settled = false;
    enemyLastPositions[k] = p;
  }
  return settled;
}
