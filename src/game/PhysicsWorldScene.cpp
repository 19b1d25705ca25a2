/*
 * Builds one stage and brings it to the point where play starts. createScene makes the layer and
 * sets up its world, then init loads parameters, stage row, background, map and handlers in an
 * order where later steps use what earlier ones stored. When the entry transition ends,
 * onEnterTransitionDidFinish takes the share picture, holds the bodies still for a moment and
 * pauses the stage if startLessons asked for it. The freeze and switchPause both turn bodies on
 * and off, and stagePaused_ keeps the end of the freeze from waking a paused stage.
 */
#include "game/PhysicsWorldScene.h"

#include "db/CellText.h"
#include "db/ReviewStageDAO.h"
#include "db/StageDAO.h"
#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/host/FrameLoop.h"
#include "engine/render/TextLabel.h"
#include "game/StageBackground.h"
#include "platform/ExternalAdManager.h"
#include "platform/GoogleAnalyticsTracker.h"
#include "ui/SoundManager.h"

namespace {

// Weak, so that remembering the layer doesn't keep a replaced stage alive.
engine::WeakRef<PhysicsWorldScene> currentStageLayer;

constexpr const char* kSoundFolder = "sound/";
constexpr const char* kMusic = "bgm_main.mp3";
constexpr const char* kBannerFont = "font/logotypejp_mp_m_1.ttf";
constexpr float kStageGravity = -5.0f;
constexpr float kFreezeSeconds = 0.5f;

DataManager& data() { return *DataManager::getInstance(); }

// The limit is a window height of 1590: 1590 - 150 = 1440 is not tall yet, 1591 is.
bool isTallScreen() { return engine::Screen::shared().windowSize().height - 150 > 1440; }

}  // namespace

StageScreenHooks& stageScreenHooks() {
  // Built on the first call and handed out by reference, so a hook changed through it stays
  // changed for later stages.
  static StageScreenHooks hooks = defaultStageScreenHooks();
  return hooks;
}

engine::Ref<engine::Scene> PhysicsWorldScene::createScene() {
  engine::Ref<engine::Scene> scene = engine::Scene::create();
  scene->setTraceName("PhysicsWorldScene");
  auto layer = engine::make<PhysicsWorldScene>();
  // A missing parameter reads 0, which would freeze every stage.
  const float speed = data().getPhysicsParameter("worldSpeed");
  if (speed > 0) layer->world_->setSpeed(speed);
  layer->world_->setGravity({0, kStageGravity});
  // On failure the scene is still returned, but without a child named "Layer"; openStageDirectly
  // recognises the failure by that.
  if (!layer->init()) {
    engine::logLine("stage %d could not be built", data().currentStage);
    return scene;
  }
  layer->setName("Layer");
  scene->addChild(layer);
  currentStageLayer = layer.get();
  return scene;
}

PhysicsWorldScene* PhysicsWorldScene::current() { return currentStageLayer.get(); }

PhysicsWorldScene::PhysicsWorldScene()
    : world_(std::make_unique<engine::PhysicsWorld>()), random_(engine::randomSeedFromClock()) {
  // init preloads this list and the destructor unloads it, so a sound added here gets both.
  for (const char* file : {"se_slash.mp3", "se_enemy_die.mp3", "se_block_enemy.mp3", "se_enemy_voice_02.mp3",
                           "se_block_stage.mp3", "se_tap.mp3", "se_block_fall.mp3"})
    soundEffectPaths.push_back(std::string(kSoundFolder) + file);
}

PhysicsWorldScene::~PhysicsWorldScene() {
  // The listener's callbacks capture this layer, so it has to leave the dispatcher before the
  // layer is gone. It is null when init stopped before createEvent.
  if (touchListener_) engine::TouchDispatcher::shared().removeListener(touchListener_.get());
  // Tests the layer's own flag, the one init preloaded under, and not seSwitch, which may have
  // changed since.
  if (isSoundEffectOn)
    for (const std::string& path : soundEffectPaths) SoundManager::getInstance()->removeLoadedSound(path);
  // The world goes before the nodes; bodies outlive it safely, as ones that
  // left their world.
  engine::TextureStore::shared().purge();
}

bool PhysicsWorldScene::init() {
  if (!engine::Layer::init()) return false;
  startFrame_ = engine::FrameLoop::shared().frame();
  SoundManager& sound = *SoundManager::getInstance();
  const std::string music = std::string(kSoundFolder) + kMusic;
  // Started only when this file isn't the background music already, so going from stage to stage
  // doesn't start it over.
  if (!sound.isBackgroundMusicPath(music) && sound.bgmSwitch) sound.playBackgroundMusic(music, true);
  isSoundEffectOn = sound.seSwitch;
  if (isSoundEffectOn)
    for (const std::string& path : soundEffectPaths) sound.preloadEffect(path);
  copyPhysicsParameters();
  // Fills level and mapData, which setBackground and loadMap go by, so it has to run before both.
  loadMasterData();
  setBackground();
  // Both counters are reset before walls, map and floor are built, since classifying a body can
  // take its tag from them.
  nextBlockTag = 1;
  nextBodyTag = 1;
  crushableTexture = engine::TextureStore::shared().load("texture_001.png");
  smallCrushableTexture = engine::TextureStore::shared().load("texture_001_small.png");
  sliceableTexture = engine::TextureStore::shared().load("texture_002.png");
  cutLine = engine::ShapeNode::create();
  cutLine->setAnchorPoint({0.5f, 0.5f});
  addChild(cutLine, 3);
  createWall();
  cutLineColor = {248, 248, 255, 255};
  // An unreadable map doesn't make init fail: the stage comes up without blocks, and hasMap lets
  // the caller decide what to do about it.
  mapRead_ = loadMap();
  createEvent();
  scheduleUpdate();
  updateRunning_ = true;
  world_->addContactBeginListener([this](const engine::PhysicsContact& contact) { return onContactBegin(contact); });
  scoreDraw();
  scoreUpdate();
  createFloor();
  startLessons();
  traceStageStart();
  return true;
}

void PhysicsWorldScene::copyPhysicsParameters() {
  DataManager& d = data();
  enemyFriction = d.getPhysicsParameter("enemyFriction");
  enemyRestitution = d.getPhysicsParameter("enemyRestitution");
  enemyDensity = d.getPhysicsParameter("enemyDensity");
  enemyLongitudinalMovement = d.getPhysicsParameter("enemyLongitudinalMovement");
  enemyCrosswiseMovement = d.getPhysicsParameter("enemyCrosswiseMovement");
  floorFriction = d.getPhysicsParameter("floorFriction");
  floorRestitution = d.getPhysicsParameter("floorRestitution");
  blockFriction = d.getPhysicsParameter("blockFriction");
  blockRestitution = d.getPhysicsParameter("blockRestitution");
  blockDensity = d.getPhysicsParameter("blockDensity");
  cutEffect = d.getPhysicsParameter("cutEffect");
}

void PhysicsWorldScene::loadMasterData() {
  const int stage = data().currentStage;
  // The override is looked at first, so a designer's row is used in bonus mode too, and neither
  // table is read.
  const SQLiteDAO::Row row = data().stageRowOverride ? *data().stageRowOverride
                             : data().isBonusMode    ? ReviewStageDAO::getInstance()->getDataById(stage)
                                                     : StageDAO::getInstance()->getDataById(stage);
  // row[5] is the last cell read, so six are needed. Returning here leaves level and mapData empty
  // and the cut limit and crush rates at 0; the empty level then gets background type 0.
  if (row.size() < 6) {
    engine::logLine("stage %d has no row in the stage table; it starts empty", stage);
    return;
  }
  level = row[1];
  cutLimit = cell::leadingInt(row[2]);
  crushRate2 = cell::leadingInt(row[3]);
  crushRate1 = cell::leadingInt(row[4]);
  mapData = row[5];
}

void PhysicsWorldScene::setBackground() {
  auto holder = engine::make<engine::Node>();
  const engine::Size window = engine::Screen::shared().windowSize();
  // The type indexes both kLevelBackgrounds and kLevelColours, so a new level needs an entry in
  // each. A level text that matches none of the three, the empty one included, keeps 0 and gets
  // the plain picture.
  int backgroundType = 0;
  if (level == "easy") backgroundType = 1;
  else if (level == "normal") backgroundType = 2;
  else if (level == "hard") backgroundType = 3;
  data().backgroundType = backgroundType;
  struct LevelBackground {
    const char* layout;
    int lastFrame;
  };
  static constexpr LevelBackground kLevelBackgrounds[] = {
      {nullptr, 0}, {"res/stage_001.csb", 300}, {"res/stage_002.csb", 600}, {"res/stage_003.csb", 430}};
  const LevelBackground& chosen = kLevelBackgrounds[backgroundType];
  engine::Ref<engine::Node> background;
  // The timeline is kept as well as the node, because switchPause has to stop and resume the
  // background with the stage.
  if (chosen.layout) {
    background = CsbFileManager::getCsbNode(chosen.layout, {});
    if (background)
      backgroundTimeline =
          engine::retained(csbManager->playRangeCsbAnimation(chosen.layout, background.get(), true, 0, chosen.lastFrame));
  } else {
    background = engine::Sprite::create("partsImage/background4.png");
  }
  // A level whose picture can't be loaded shows a plain colour.
  if (!background) {
    static constexpr engine::Color3 kLevelColours[] = {{40, 44, 60}, {150, 200, 235}, {235, 205, 150}, {120, 60, 70}};
    background = engine::Sprite::createBlank(window, kLevelColours[backgroundType]);
  }
  background->setAnchorPoint({0.5f, 0.5f});
  holder->addChild(background);
  holder->setName("background");
  holder->setContentSize({0, 0});
  stage_background::coverWindow(*holder, *background);
  addChild(holder, -5);
}

void PhysicsWorldScene::createEvent() {
  touchListener_ = engine::TouchListener::create();
  touchListener_->onBegan = [this](const engine::Touch& touch) { return onTouchBegan(touch); };
  touchListener_->onMoved = [this](const engine::Touch& touch) { onTouchMoved(touch); };
  touchListener_->onEnded = [this](const engine::Touch& touch) { onTouchEnded(touch); };
  touchListener_->onCancelled = [this](const engine::Touch& touch) { onTouchCancelled(touch); };
  engine::TouchDispatcher::shared().addListener(touchListener_, this);
}

void PhysicsWorldScene::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  DataManager& d = data();
  GoogleAnalyticsTracker::sendScreen("ステージ" + std::to_string(d.currentStage));
  // Read once: a retry from the result layer must not inherit it.
  const bool resuming = d.isResumingFromPause;
  d.isResumingFromPause = false;
  // Coming back from a pause repeats neither the snapshot and freeze nor the lesson's pause.
  if (!resuming) {
    takeSnapshotAndFreeze();
    if (tutorialPause) switchPause(true);
  }
  if (Node* floor = getChildByName("floorImage")) floor->setLocalZOrder(1);
  ExternalAdManager::getInstance()->loadInerstitial();
  ExternalAdManager::getInstance()->loadIconForResult();
}

void PhysicsWorldScene::takeSnapshotAndFreeze() {
  const engine::Size window = engine::Screen::shared().windowSize();
  auto banner = engine::TextLabel::create(data().imageInsertStr, kBannerFont, 80);
  // Without a label the snapshot is still taken, only without the text.
  if (banner) {
    banner->setAlignment(engine::TextAlignment::Center);
    banner->setAnchorPoint({0.5f, 0.5f});
    // Under the stage display, which a tall screen's advertisement band
    // pushes 150 lower; on the band it would lie over the band's text.
    const float band = isTallScreen() ? 150 : 0;
    // A window 1700 high has the band, so the label's centre is at 1700 - 150 - 75 - 215 = 1260;
    // at 1136 there is no band and it is at 846.
    banner->setPosition(window.width * 0.5f, window.height - band - 75 - 215);
    auto shadow = engine::TextLabel::create(data().imageInsertStr, kBannerFont, 80);
    shadow->setTextColor({0, 0, 0, 255});
    shadow->setAlignment(engine::TextAlignment::Center);
    shadow->setAnchorPoint({0, 0});
    shadow->setPosition(2, -2);
    banner->addChild(shadow, -1);
    banner->setName("shareText");
    addChild(banner, 100);
  }
  // Without a graphics device (a test) there is nothing to draw into; the
  // share dialog refuses to share without a snapshot.
  screenshotTexture = engine::OffscreenCanvas::create({float(int(window.width)), float(int(window.height))});
  if (screenshotTexture) {
    screenshotTexture->clear();
    screenshotTexture->drawNode(*this);
  }
  // The label is a child only while the canvas is drawn, so it shows in the shared picture and not
  // on the stage.
  removeChildByName("shareText");

  world_->setAllBodiesEnabled(false);
  scheduleOnce(
      [this](float) {
        // The stage may have been paused within the half second, by a lesson for instance; the
        // bodies then stay off until switchPause(false) enables them.
        if (!stagePaused_) world_->setAllBodiesEnabled(true);
      },
      kFreezeSeconds, kEntryFreezeKey);
}

void PhysicsWorldScene::switchPause(bool pause) {
  stagePaused_ = pause;
  if (pause) {
    // update is what steps the world, so taking it off the schedule stops the physics and the
    // per-frame rules together.
    unscheduleUpdate();
    updateRunning_ = false;
  } else {
    scheduleUpdate();
    updateRunning_ = true;
  }
  // Enemy and background animations don't depend on update, so each has to be paused and resumed
  // by itself.
  for (const NodeRef& enemy : enemies) {
    if (pause)
      enemy->pause();
    else
      enemy->resume();
  }
  if (backgroundTimeline) {
    if (pause)
      backgroundTimeline->pause();
    else
      backgroundTimeline->resume();
  }
  // Goes through runAfterStep so that a pause asked for during a physics step doesn't switch
  // bodies in the middle of it.
  world_->runAfterStep([this, pause] { world_->setAllBodiesEnabled(!pause); });
}

void PhysicsWorldScene::startLessons() {
  DataManager& d = data();
  if (d.isBonusMode) {
    d.isTutorialActive = false;
    tutorialPause = false;
    return;
  }
  // Set for each normal stage, also one without a lesson here; showLesson clears it when no screen
  // takes the lesson.
  d.isTutorialActive = true;
  // Lessons are stages 1 to 3's; a designer's map (stage 0) has none.
  if (d.currentStage < 1 || d.currentStage > 3) return;
  // Only a request at this point: init is still running, and onEnterTransitionDidFinish does the
  // pausing once the transition is over.
  tutorialPause = true;
  const StageLesson lesson = d.currentStage == 1   ? StageLesson::Swipe
                             : d.currentStage == 2 ? StageLesson::Counters
                                                   : StageLesson::SwipeFinger;
  showLesson(lesson);
}

bool PhysicsWorldScene::showLesson(StageLesson lesson) {
  const auto& hook = stageScreenHooks().showLesson;
  // The hook's result says whether it took the lesson; false counts the same as having no hook.
  if (hook && hook(*this, lesson)) return true;
  // No lesson screen: as if it had been dismissed at once.
  data().isTutorialActive = false;
  return false;
}

void PhysicsWorldScene::playEffect(const std::string& file) {
  // Callers pass the bare file name: se_tap.mp3 becomes sound/se_tap.mp3, the same path the
  // constructor listed for preloading.
  if (isSoundEffectOn) SoundManager::getInstance()->playEffect(kSoundFolder + file);
}

void PhysicsWorldScene::playEnemyAnimation(int k, int firstFrame, int lastFrame, bool loop) {
  if (k < 0 || static_cast<std::size_t>(k) >= enemyAnimations_.size()) return;
  enemyAnimations_[k] = {firstFrame, lastFrame, loop};
  // The two lists are checked separately, so the request is recorded even when there is no enemy
  // node at that index yet; only the playing is skipped.
  if (static_cast<std::size_t>(k) >= enemies.size()) return;
  engine::Node& enemy = *enemies[k];
  // One animation at a time: a looping pose would otherwise run under every
  // later hop for the rest of the stage.
  enemy.stopAllActions();
  csbManager->playRangeCsbAnimation(kEnemyLayout, &enemy, loop, firstFrame, lastFrame);
}

// ---- classification ----

void PhysicsWorldScene::classifyIntoSliceableCrushableBlock(engine::PhysicsBody& body) {
  // The block kinds get no tag here, unlike floors, walls, gondolas and enemies.
  stage::classify(body, stage::kSliceableCrushableBlock);
}
void PhysicsWorldScene::classifyIntoSliceableBlock(engine::PhysicsBody& body) {
  stage::classify(body, stage::kSliceableBlock);
}
void PhysicsWorldScene::classifyIntoUnSliceableBlock(engine::PhysicsBody& body) {
  stage::classify(body, stage::kUnSliceableBlock);
}
void PhysicsWorldScene::classifyIntoFloor(engine::PhysicsBody& body) {
  stage::classify(body, stage::kFloor);
  // Floors, walls and gondolas share this running counter, so no two of them get the same tag.
  // nextBlockTag is a separate counter that also starts at 1, so a tag should be read together
  // with the body's kind.
  body.setTag(nextBodyTag++);
}
void PhysicsWorldScene::classifyIntoWall(engine::PhysicsBody& body) {
  stage::classify(body, stage::kWall);
  body.setTag(nextBodyTag++);
}
void PhysicsWorldScene::classifyIntoEnemy(engine::PhysicsBody& body, bool rotation, int index) {
  stage::classify(body, stage::kEnemy, rotation);
  // Index 3 gets tag 10003, from which the index can be had back. Both enemy kinds use the same
  // base, so indexes must be unique across moving and unmovable enemies.
  body.setTag(enemyTagBase + index);
}
void PhysicsWorldScene::classifyIntoUnMovalEnemy(engine::PhysicsBody& body, bool rotation, int index) {
  stage::classify(body, stage::kUnMovableEnemy, rotation);
  body.setTag(enemyTagBase + index);
}
void PhysicsWorldScene::classifyIntoCapsuleOfEnemy(engine::PhysicsBody& body, bool moving) {
  // Sets the kind alone; a capsule's tag is not given here, though its enemy's is set along with
  // the kind.
  stage::classify(body, moving ? stage::kCapsuleOfMovingEnemy : stage::kCapsuleOfUnMovableEnemy);
}
void PhysicsWorldScene::classifyIntoGondola(engine::PhysicsBody& body) {
  stage::classify(body, stage::kGondola);
  body.setTag(nextBodyTag++);
}
void PhysicsWorldScene::classifyIntoCapsuleOfUnSliceableBlock(engine::PhysicsBody& body) {
  stage::classify(body, stage::kCapsuleOfUnSliceableBlock);
}
