#pragma once
// The gameplay layer: one stage being played. It owns the stage's physics
// world and steps it once per frame from update; it builds the world from
// the stage's tile map, cuts blocks along the player's strokes, applies the
// contact rules, moves enemies and gondolas, and detects the end of play.
//
// Changes that contacts ask for (a defeat, a stun, a lesson that pauses the
// stage) are queued during the physics step and applied right after it,
// never in the middle of it. Bodies that have left the world are skipped by
// every per-frame rule, so nothing is counted or removed twice.
//
// The members are public, in the names the other gameplay screens use; the
// screens laid over the stage are reached through StageScreens.h.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/OffscreenCanvas.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/Sprite.h"
#include "game/PlayArea.h"
#include "game/SliceGeometry.h"
#include "game/StageCategories.h"
#include "game/StageRandom.h"
#include "game/StageScreens.h"
#include "ui/CsbFileManager.h"

struct StageMapTexturedTile;

class PhysicsWorldScene : public engine::Layer {
 public:
  using Point = engine::Vec2;
  using BodyRef = engine::Ref<engine::PhysicsBody>;
  using NodeRef = engine::Ref<engine::Node>;

  // A new scene with a new stage (DataManager's currentStage and
  // isBonusMode), or null when the stage can't be built. The layer is the
  // scene's child named "Layer".
  static engine::Ref<engine::Scene> createScene();
  // The stage layer of the scene that createScene made last, while it lives.
  static PhysicsWorldScene* current();

  PhysicsWorldScene();
  ~PhysicsWorldScene() override;

  bool init() override;
  // The entry handler: banner snapshot, short freeze, lesson pause.
  void onEnterTransitionDidFinish() override;
  // One frame: the physics step, then enemies, blocks, end of play,
  // gondolas and lessons.
  void update(float dt) override;

  bool onTouchBegan(const engine::Touch& touch);
  void onTouchMoved(const engine::Touch& touch);
  void onTouchEnded(const engine::Touch& touch);
  // A scene change took the finger away: the stroke ends and cuts nothing.
  void onTouchCancelled(const engine::Touch& touch);

  engine::PhysicsWorld& getPhysicsWorld() { return *world_; }
  void switchPause(bool pause);
  bool isStagePaused() const { return stagePaused_; }
  engine::Node* getResultLayer() const { return resultLayer.get(); }

  std::vector<NodeRef> getEnemies() const { return enemies; }
  void setEnemies(std::vector<NodeRef> list) { enemies = std::move(list); }
  std::vector<NodeRef> getCapsulesOfEnemy() const { return capsulesOfEnemy; }
  void setCapsulesOfEnemy(std::vector<NodeRef> list) { capsulesOfEnemy = std::move(list); }

  // ---- construction ----
  void loadMasterData();
  void setBackground();
  void createEvent();
  // Loads the map from `mapData`; false (with a log line) when it is not a
  // readable map, and the stage then has no blocks.
  bool loadMap();
  // Whether the stage's map could be read (else the stage has no blocks).
  bool hasMap() const { return mapRead_; }
  void createWall();
  void createFloor();
  // The block's body, or null when the record makes none (unknown kind,
  // degenerate outline).
  BodyRef createBlock(std::vector<Point> localVertices, int count, int x, int y, DataManager::Object type);
  NodeRef createEnemy(int x, int y, bool move, bool onlyJump);
  void createMachine(std::vector<DataManager::machine>& records);

  // ---- classification ----
  void classifyIntoSliceableCrushableBlock(engine::PhysicsBody& body);
  void classifyIntoSliceableBlock(engine::PhysicsBody& body);
  void classifyIntoUnSliceableBlock(engine::PhysicsBody& body);
  void classifyIntoFloor(engine::PhysicsBody& body);
  void classifyIntoWall(engine::PhysicsBody& body);
  // Enemy kinds take the enemy's index for the tag.
  void classifyIntoEnemy(engine::PhysicsBody& body, bool rotation, int index);
  void classifyIntoUnMovalEnemy(engine::PhysicsBody& body, bool rotation, int index);
  void classifyIntoCapsuleOfEnemy(engine::PhysicsBody& body, bool moving);
  void classifyIntoGondola(engine::PhysicsBody& body);
  void classifyIntoCapsuleOfUnSliceableBlock(engine::PhysicsBody& body);

  // ---- slicing ----
  void findSlicePoint();
  // Cuts the block with that tag along enter→exit; false when the block
  // stays whole (no such block, or a piece would be a sliver).
  bool SliceBlock(int tag, Point enter, Point exit);

  // ---- rules ----
  bool onContactBegin(const engine::PhysicsContact& contact);
  bool collisionDetect(engine::PhysicsBody& a, engine::PhysicsBody& b);
  void springEnemy(int k);
  void updateMachine(std::vector<DataManager::machine>& records);
  bool removeBlock(engine::PhysicsBody& body, std::size_t index);
  void setParticlesBlockLost(Point position, float scale);

  // ---- score and end of stage (data side) ----
  void scoreDraw();
  void scoreUpdate();
  void updateClearLevel();
  // Stores the result and the unlocks, lays the result layer over the stage
  // (when a screen is installed) and pauses the stage.
  void showResult();
  void releaseNextArea(int clearedCount, int area);

  // An animation asked of an enemy's layout, kept for the layout player.
  struct AnimationRequest {
    int firstFrame = 0;
    int lastFrame = 0;
    bool loop = false;
  };
  const AnimationRequest& enemyAnimation(int k) const { return enemyAnimations_.at(k); }

  // Enemy radii as drawn: enemy nodes are shown at 0.88 of their layout's
  // size, and bodies don't take a node's scale, so the radii carry it.
  static constexpr float kEnemyScale = play_area::kEnemyScale;
  static constexpr float kEnemyRadius = play_area::kEnemyRadius;
  static constexpr float kCapsuleRadius = 61 * kEnemyScale;
  static constexpr float kStunnedEnemyRadius = 46 * kEnemyScale;
  static constexpr int kGondolaWidth = 192;  // the gondola picture's size
  static constexpr int kGondolaHeight = 32;
  static constexpr const char* kEnemyLayout = "res/monster.csb";
  static constexpr const char* kDieLayout = "res/die.csb";

  // ---- members (names shared with the other gameplay screens) ----
  std::string mapData;
  double crushRate2 = 0;
  double crushRate1 = 0;
  std::string level;
  bool tutorialPause = false;
  int settleFrames = 0;
  bool firstSettleSeen = false;
  bool isSoundEffectOn = false;
  std::vector<std::string> soundEffectPaths;
  int clearLevel = 0;
  int checkFrames = 0;
  bool resultShown = false;
  bool playFinished = false;
  int starThreshold1 = 0;
  int starThreshold2 = 0;
  int starThreshold3 = 0;
  int cutLimit = 0;
  int cutCount = 0;
  bool sliceHappened = false;
  int crushableCount = 0;
  std::vector<BodyRef> sliceableBodies;
  // The blocks that were moving in the band above the floor at the last frame.
  std::set<const engine::PhysicsBody*> bodiesFallingInBand;
  // Per entry of sliceableBodies, and per enemy; they grow with the lists.
  std::vector<Point> blockLastPositions;
  std::vector<Point> enemyLastPositions;
  // [gondola][block or enemy]; 9999 until measured.
  std::vector<std::vector<float>> blockGondolaDistances, blockGondolaDistancesBefore;
  std::vector<std::vector<float>> enemyGondolaDistances, enemyGondolaDistancesBefore;
  int nextBlockTag = 1;
  int nextBodyTag = 1;
  engine::Ref<engine::ShapeNode> cutLine;
  engine::Color4 cutLineColor{248, 248, 255, 255};
  Point strokeStart, strokeCurrent, strokeEnd;
  std::vector<bool> enemyMovable;
  std::vector<int> enemyDirection;
  std::vector<bool> springPending;
  std::vector<bool> enemyStunned;
  std::vector<NodeRef> dieNodes;
  NodeRef startMarker, endMarker;
  // The block pictures; null when a file is missing, and a plain colour
  // stands in for it.
  engine::Ref<engine::Texture> crushableTexture, sliceableTexture, smallCrushableTexture;
  NodeRef resultLayer;
  float enemyFriction = 0, enemyRestitution = 0, enemyDensity = 0;
  float enemyLongitudinalMovement = 0, enemyCrosswiseMovement = 0;
  float floorFriction = 0, floorRestitution = 0;
  float blockFriction = 0, blockRestitution = 0, blockDensity = 0;
  float cutEffect = 0;
  static constexpr int enemyTagBase = 10000;
  static constexpr int capsuleTagBase = 100000;
  int totalEnemies = 0;
  int enemyCount = 0;
  std::map<int, float> blockAngles;
  std::vector<DataManager::machine> machines;
  engine::Ref<engine::OffscreenCanvas> screenshotTexture;
  // Plays the enemies', the death nodes' and the background's animations.
  engine::Ref<CsbFileManager> csbManager = engine::make<CsbFileManager>();
  // The background layout's animation; null for the plain picture.
  engine::Ref<engine::TimelinePlayer> backgroundTimeline;
  std::vector<NodeRef> enemies;
  std::vector<NodeRef> capsulesOfEnemy;

 private:
  friend class StageTestAccess;

  void copyPhysicsParameters();
  void playEffect(const std::string& file);
  void playEnemyAnimation(int k, int firstFrame, int lastFrame, bool loop);
  void startLessons();
  bool showLesson(StageLesson lesson);
  void pauseForLesson(StageLesson lesson);
  void takeSnapshotAndFreeze();
  static constexpr const char* kEntryFreezeKey = "startFreeze";
  // The map draws the tile when its picture loaded; else a grey stand-in.
  void createTexturedTileBody(const StageMapTexturedTile& tile, bool drawnByMap);
  engine::Ref<engine::Sprite> makeFixedBlockNode(const std::vector<Point>& outline, engine::Color4 colour);

  // Slicing.
  NodeRef makeMarker(Point location);
  void showMissedStroke();
  void fadeMarker(const NodeRef& marker);
  engine::Ref<engine::Sprite> makeBlockPicture(bool crushable, bool small);
  NodeRef makeBlockNode(const std::vector<Point>& corners, engine::Ref<engine::Sprite> picture);
  // Where a piece's picture goes so that the texture stays where it was.
  struct PiecePicture {
    Point textureOffset;    // from the cut block's position
    Point parentPosition;   // the cut block's position
    float angle = 0;        // degrees, clockwise
    bool small = false;
  };
  void addPiece(const slicing::Piece& piece, BodyRef body, std::uint32_t category, const PiecePicture& picture,
                Point enter, Point exit);

  // Rules.
  void queueContactAction(stage::ContactAction action, engine::PhysicsBody& a, engine::PhysicsBody& b);
  void defeatEnemy(int k, bool unMovable, int blockTag);
  void stunEnemy(int k, bool moving, int blockTag);
  int enemyIndexOf(const engine::PhysicsBody& body) const;
  void landingSound(engine::PhysicsBody& block);
  void checkEndOfPlay();
  bool stageHasSettled();
  bool keptDistanceToAGondola(engine::Vec2 position, std::size_t index, std::vector<std::vector<float>>& last,
                              std::vector<std::vector<float>>& before);
  void showResultOnce();
  void recordResult();

  // Game facts for the trace (StageFacts.cpp), each stamped with the frame
  // counted from the stage's start, which is where a stage's plan counts.
  std::int64_t stageFrame() const;
  void traceStageStart() const;
  void traceStroke() const;
  void traceEnemyFact(const char* event, int k, int blockTag) const;
  void traceStageEnd() const;

  std::unique_ptr<engine::PhysicsWorld> world_;
  engine::Ref<engine::TouchListener> touchListener_;
  StageRandom random_;
  std::vector<AnimationRequest> enemyAnimations_;
  std::vector<bool> enemyDefeated_;
  bool stagePaused_ = false;
  bool updateRunning_ = false;
  std::int64_t startFrame_ = 0;
  bool mapRead_ = false;
  // What the last stroke did to the blocks it met.
  struct StrokeTally {
    int blocksCut = 0;
    int endsInside = 0;  // blocks the stroke starts or ends inside
    int slivers = 0;     // crossed, but a piece would be a sliver
    bool outOfCuts = false;
  };
  StrokeTally lastStroke_;
};
