/*
 * Builds the select screen for the bonus stages on top of StageSelectLayer. init reads the stages
 * from the bonus table, then loads the layout and the background, places the nodes and fills the
 * list. Once the transition is over the screen becomes active, and a pending release opens a popup
 * that the next tap closes. The return button leads back to ChooseStageScene and ends bonus mode.
 */
#include "screens/ReviewStageScene.h"

#include <cmath>

#include "db/CellText.h"
#include "db/UserReviewStateDAO.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "screens/ChooseStageScene.h"
#include "screens/MenuScreenParts.h"
#include "ui/BaseScene.h"
#include "ui/CsbFileManager.h"

using engine::ui::TouchEventKind;

namespace {

// One state for the whole run, made on first use. Each new scene is given the same one, so what it
// holds outlasts the scene, and listIndex can be asked without a scene.
StageSelectSwipe& swipeState() {
  static StageSelectSwipe state;
  return state;
}

constexpr const char* kBackgroundFile = "res/stage_003.csb";
// Drawn when the background layout is missing, so the screen still has one.
constexpr const char* kBackgroundPicture = "partsImage/background3.png";
constexpr int kBackgroundLoopLast = 430;
// One frame short of the popup's last opening frame, 30: the release popup appears already open.
constexpr int kReleasePopupFrame = 29;

}  // namespace

engine::Ref<engine::Scene> ReviewStageScene::createScene(int stage) {
  return sceneFor<ReviewStageScene>(swipeState(), stage, "ReviewStageScene");
}

float ReviewStageScene::listIndex() { return swipeState().listIndex; }

ReviewStageScene::ReviewStageScene() : StageSelectLayer(swipeState(), "frame_003", true) {}

// One entry per row, in the table's order; an empty table gives an empty list. A short row counts
// as 0 where its cell is missing: with two cells, playable is read and highScore is 0.
std::vector<DataManager::stageDataStruct> ReviewStageScene::bonusStages() {
  std::vector<DataManager::stageDataStruct> stages;
  for (const SQLiteDAO::Row& row : UserReviewStateDAO::getInstance()->getAllDBData()) {
    DataManager::stageDataStruct stage;
    stage.playable = row.size() > 1 ? cell::leadingInt(row[1]) : 0;
    stage.highScore = row.size() > 3 ? cell::leadingInt(row[3]) : 0;
    stages.push_back(stage);
  }
  return stages;
}

bool ReviewStageScene::init() {
  if (!Layer::init()) return false;
  const std::vector<DataManager::stageDataStruct> stages = bonusStages();
  // Everything below looks up nodes in rootNode, so a failed load has to stop here.
  if (!loadRoot()) return false;
  for (const char* name :
       {"titleback_001", "anime_001", "anime_001_0", "titleback_001_1", "anime_002", "panel_gear_001"})
    if (engine::Node* node = rootNode->getChildByName(name)) node->setVisible(false);
  loadBackground();
  playRootLoop();
  placeSharedNodes(kDesignHeight);
  placeOwnNodes();
  setUpList(stages);
  DataManager::getInstance()->isResumingFromPause = false;
  placeIconRows();
  return true;
}

// Ends with a node in every case: the layout, else the picture, else an empty node, so the code
// after it needs no null test.
void ReviewStageScene::loadBackground() {
  // The background layouts draw around their origin, the window's centre.
  const engine::Size window = engine::Screen::shared().windowSize();
  backgroundNode = engine::LayoutLoader::createNode(kBackgroundFile);
  if (backgroundNode) {
    CsbFileManager().playRangeCsbAnimation(kBackgroundFile, backgroundNode.get(), true, 0, kBackgroundLoopLast);
  } else {
    backgroundNode = engine::Sprite::create(kBackgroundPicture);
    if (!backgroundNode) backgroundNode = engine::make<engine::Node>();
    const engine::Size size = backgroundNode->getContentSize();
    // The empty node has no size to divide by. The larger ratio covers the window: a 720 x 1080
    // picture in a 1080 x 1920 window has ratios 1.5 and 1.78, and takes 1.78.
    if (size.width > 0 && size.height > 0)
      backgroundNode->setScale(std::max(window.width / size.width, window.height / size.height));
  }
  backgroundNode->setAnchorPoint({0.5f, 0.5f});
  backgroundNode->setPosition({window.width / 2, window.height / 2});
  // Starts unseen; onEnterTransitionDidFinish later hands it to enterSelect together with the
  // root.
  backgroundNode->setOpacity(0);
  addChild(backgroundNode);
}

void ReviewStageScene::placeOwnNodes() {
  const engine::Size window = engine::Screen::shared().windowSize();
  const float W = window.width, H = window.height;
  if (engine::Node* header = rootNode->getChildByName("header_stage_1")) header->setVisible(false);
  if (engine::Node* header = rootNode->getChildByName("header_bonus_1")) {
    header->setVisible(true);
    // Anchored at its top middle, the header hangs from the window's upper edge at any height.
    header->setAnchorPoint({0.5f, 1});
    header->setPosition({W / 2, H});
  }
  for (const char* name : {"button_revue", "button_revue_003_new_002", "button_revue_003_new_001", "button_wall"})
    if (engine::Node* node = rootNode->getChildByName(name)) node->setVisible(false);
  if (auto* back = menu::childAs<engine::ui::Button>(rootNode.get(), "button_return")) {
    back->setVisible(true);
    menu::placeInTopLeftCorner(*back, kDesignHeight);
    back->setTouchHandler(menu::onEnded([this] {
      // The order matters: with an overlay open, beginLeaving is not called, so a refused tap
      // doesn't mark the screen as leaving.
      if (overlayOpen() || !beginLeaving()) return;
      // Cleared before the next scene is created, so that scene is built outside bonus mode.
      DataManager::getInstance()->isBonusMode = false;
      menu::playTap();
      engine::SceneStack::shared().replaceScene(ChooseStageScene::createScene(1),
                                                engine::Fade{0.5f, engine::Color3::black()});
    }));
  }
}

void ReviewStageScene::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  enterSelect("ReviewStageScene", {rootNode.get(), backgroundNode.get()});
  if (DataManager::getInstance()->isBonusReleasePending) openReleasePopup();
}

void ReviewStageScene::openReleasePopup() {
  const engine::Size window = engine::Screen::shared().windowSize();
  releasePopup = BaseScene::getCsbNode(menu::kPopupFile, {window.width / 2, window.height / 2});
  // The pending flag stays set in this case, as only a tap on the panel clears it.
  if (!releasePopup) return;
  releasePopup->setName("transitonPopup");
  releasePopup->setAnchorPoint({0.5f, 0.5f});
  menu::claimEveryTouch(*releasePopup);
  menu::fillPopup(*releasePopup, "ボーナスステージが解放されました！", true, false);
  if (engine::Node* veil = releasePopup->getChildByName("popup_screen_13")) veil->setVisible(false);
  if (engine::Ref<engine::TimelinePlayer> timeline = engine::LayoutLoader::createTimeline(menu::kPopupFile)) {
    releasePopup->runAction(timeline);
    // Jumps to the open frame instead of playing the opening.
    timeline->gotoFrameAndPause(kReleasePopupFrame);
  }
  addChild(releasePopup);
  if (engine::Node* sparkle = releasePopup->getChildByName("popup_screen_1")) sparkle->setVisible(true);

  // A panel the size of the layer, added after the popup, so a tap anywhere dismisses it.
  engine::Ref<engine::ui::Layout> panel = engine::ui::Layout::create();
  panel->setName("ReviewStagePanel");
  panel->setContentSize(getContentSize());
  panel->setAnchorPoint({0.5f, 0.5f});
  panel->setPosition({window.width / 2, window.height / 2});
  panel->setTouchEnabled(true);
  panel->setTouchHandler([this](engine::ui::Widget* sender, TouchEventKind type) { onTouchTransitionPanel(sender, type); });
  addChild(panel);
}

void ReviewStageScene::onTouchTransitionPanel(engine::ui::Widget* sender, TouchEventKind type) {
  if (type != TouchEventKind::Ended) return;
  // Stops a second tap from starting the closing frames again.
  if (sender) static_cast<engine::ui::Layout*>(sender)->setTouchEnabled(false);
  if (releasePopup)
    menu::closePopup(*releasePopup, [this] {
      // Both nodes stay until the closing frames have played, and go together.
      removeChildByName("transitonPopup", true);
      removeChildByName("ReviewStagePanel", true);
      releasePopup = nullptr;
    });
  menu::playTap();
  // Cleared at the tap, not after the closing frames, so the popup doesn't come back even if the
  // screen is left before they end.
  DataManager::getInstance()->isBonusReleasePending = false;
}
