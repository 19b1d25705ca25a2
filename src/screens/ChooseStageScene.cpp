/*
 * Builds the stage map and handles its touches. init() picks the stages to list, loads the layout,
 * places the nodes, fills the list and, if a stage is locked, prepares a hidden popup. Turning
 * right onto the locked area shows that popup and holds page turning through canTurnPage until the
 * closing sequence has moved the list back. The review button leads to the bonus stages directly
 * or through a prompt, depending on flags in DataManager.
 */
#include "screens/ChooseStageScene.h"

#include <cmath>

#include "DeploymentSettings.h"
#include "db/UserSettingDAO.h"
#include "engine/core/Actions.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/layout/LayoutLoader.h"
#include "platform/ExternalAdManager.h"
#include "platform/NativeLauncher.h"
#include "screens/MenuScreenParts.h"
#include "screens/ReviewStageScene.h"

using engine::ui::TouchEventKind;

namespace {

// A function-local static, so the page position outlives a scene: createScene(), listIndex() and
// the constructor all use this one object.
StageSelectSwipe& swipeState() {
  static StageSelectSwipe state;
  return state;
}

constexpr int kLockedPopupOrder = 10;
constexpr float kBadgeRise = 79.03f;
constexpr int kStagesAlwaysShown = 18;

}  // namespace

engine::Ref<engine::Scene> ChooseStageScene::createScene(int stage) {
  return sceneFor<ChooseStageScene>(swipeState(), stage, "ChooseStageScene");
}

float ChooseStageScene::listIndex() { return swipeState().listIndex; }

ChooseStageScene::ChooseStageScene() : StageSelectLayer(swipeState(), "frame_002", false) {}

std::vector<DataManager::stageDataStruct> ChooseStageScene::shownStages() {
  // Every playable stage, the first nine locked ones, and anything among
  // the first eighteen.
  std::vector<DataManager::stageDataStruct> shown;
  const std::vector<DataManager::stageDataStruct> all = DataManager::getInstance()->stageStates;
  int locked = 0;
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    if (all[i].playable == 0) {
      // Zero doubles as "none locked". Stages are dropped only after this one, so the index is the
      // same in the full list and in the shown one.
      if (firstLockedIndex == 0) firstLockedIndex = i;
      // `locked` still counts only the locked stages before this one. With 0 to 19 playable and
      // the rest locked, 20 to 28 are kept and 29 is dropped. With only 0 to 2 playable, index 12
      // has nine locked before it but stays, being below eighteen.
      const bool drop = locked >= kStagesPerPage && i >= kStagesAlwaysShown;
      ++locked;
      if (drop) continue;
    }
    shown.push_back(all[i]);
  }
  return shown;
}

bool ChooseStageScene::init() {
  if (!Layer::init()) return false;
  // Must come before the popup check below, because it also sets firstLockedIndex.
  const std::vector<DataManager::stageDataStruct> shown = shownStages();
  if (!loadRoot()) return false;
  playRootLoop();
  const float layoutHeight = rootNode->getContentSize().height;
  placeSharedNodes(layoutHeight);
  placeOwnNodes(layoutHeight);
  setUpList(shown);
  if (firstLockedIndex != 0) createLockedPopup();
  DataManager::getInstance()->isResumingFromPause = false;
  placeIconRows();
  return true;
}

void ChooseStageScene::placeOwnNodes(float layoutHeight) {
  const engine::Size window = engine::Screen::shared().windowSize();
  const float W = window.width, H = window.height, L = layoutHeight;
  if (engine::Node* header = rootNode->getChildByName("header_stage_1")) {
    header->setAnchorPoint({0.5f, 1});
    header->setPosition({W / 2, H});
  }
  auto* revue = menu::childAs<engine::ui::Button>(rootNode.get(), "button_revue");
  if (revue) {
    // The height follows the square root of the window-to-layout ratio: at H = 1210 and L = 1000
    // the factor is 1.1, so a button at 100 moves to 110.
    revue->setPositionY(revue->getPositionY() * static_cast<float>(std::sqrt(static_cast<double>(H / L))));
    revue->setTouchHandler([this](engine::ui::Widget* sender, TouchEventKind type) { reviewButtonPressed(sender, type); });
  }
  const DataManager* data = DataManager::getInstance();
  for (const char* name : {"button_revue_003_new_002", "button_revue_003_new_001"}) {
    engine::Node* badge = rootNode->getChildByName(name);
    if (!badge) continue;
    // Uses the button's new height, so this has to follow the move above.
    if (revue) badge->setPositionY(revue->getPositionY() + kBadgeRise);
    // The same condition as in reviewButtonPressed(): the badge goes when a press would skip the
    // prompt.
    if (data->isReviewDone || data->appWeakReqFlag) badge->setVisible(false);
  }
  if (auto* wall = menu::childAs<engine::ui::Button>(rootNode.get(), "button_wall")) {
    menu::placeInTopLeftCorner(*wall, L);
    wall->setTouchHandler(menu::onEnded([this] {
      if (overlayOpen()) return;
      menu::playTap();
      ExternalAdManager::getInstance()->showKabeAd();
    }));
  }
}

void ChooseStageScene::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  enterSelect("ChooseStageScene", {rootNode.get()});
  ExternalAdManager* ads = ExternalAdManager::getInstance();
  ads->showNendBanner();
  ads->loadIconForStage();
  ads->showIconForStage();
}

// ---- the locked area ----

void ChooseStageScene::createLockedPopup() {
  const engine::Size window = engine::Screen::shared().windowSize();
  lockedPopup = engine::LayoutLoader::createNode(menu::kPopupFile);
  if (!lockedPopup) return;
  lockedPopup->setVisible(false);
  lockedPopup->setPosition({window.width / 2, window.height / 2});
  addChild(lockedPopup, kLockedPopupOrder);
  // Covers the window and swallows touches, so a tap closes the popup instead of reaching the
  // list; closeLockedPopup() finds the panel again by its name.
  engine::Ref<engine::ui::Layout> panel = engine::ui::Layout::create();
  panel->setName("lockedPanel");
  panel->setContentSize(window);
  panel->setAnchorPoint({0.5f, 0.5f});
  panel->setPosition({0, 0});
  panel->setTouchEnabled(true);
  panel->setSwallowTouches(true);
  panel->setTouchHandler(menu::onEnded([this] { closeLockedPopup(); }));
  lockedPopup->addChild(panel);
}

void ChooseStageScene::afterMoveRight() {
  const int page = static_cast<int>(swipe_.listIndex);
  const int d = firstLockedIndex;
  // Integer division gives the page that holds the first locked stage: for d = 20 it is page 2,
  // stages 18 to 26. With d from 1 to 3 the popup opens on page 1, and with d from 4 to 8 neither
  // test holds.
  const bool lockedAreaPage = page == d / kStagesPerPage && d > 8;
  const bool tutorialPage = page == d / kStagesPerPage + 1 && d >= 1 && d <= 3;
  if ((lockedAreaPage || tutorialPage) && canTurnPage && lockedPopup) {
    showLocked();
    if (scrollRightButton) scrollRightButton->setOpacity(0);
  }
}

void ChooseStageScene::showLocked() {
  if (!lockedPopup) return;
  int cleared = 0;
  // Looks at the nine stages just before the first locked one. For d = 18 those are 9 to 17; if
  // four have a score, the message asks for two more. For a small d the range starts below zero,
  // hence the bounds check.
  for (int i = firstLockedIndex - kStagesPerPage; i < firstLockedIndex; ++i)
    if (i >= 0 && i < static_cast<int>(stageItems.size()) && stageItems[i].highScore != 0) ++cleared;
  const int needed = std::max(6 - cleared, 1);
  menu::fillPopup(*lockedPopup,
                  "前エリアであと" + std::to_string(needed) + "ステージクリアすれば\nこのエリアが解放されます", true,
                  false);
  lockedPopup->setVisible(true);
  csbManager.playRangeCsbAnimation(menu::kPopupFile, lockedPopup.get(), false, menu::kPopupOpenFirst,
                                   menu::kPopupOpenLast);
  canTurnPage = false;
}

void ChooseStageScene::closeLockedPopup() {
  auto* panel = lockedPopup ? menu::childAs<engine::ui::Layout>(lockedPopup.get(), "lockedPanel") : nullptr;
  if (!panel) return;
  menu::playTap();
  // Off until the sequence ends, so a second tap can't start a second closing.
  panel->setTouchEnabled(false);
  // The closing animation gets 0.3 seconds, then the list turns back, and page turning is allowed
  // again only 0.3 seconds later, when the popup is hidden.
  runAction(engine::act::sequence({engine::act::call([this] {
                                     csbManager.playRangeCsbAnimation(menu::kPopupFile, lockedPopup.get(), false,
                                                                      menu::kPopupCloseFirst, menu::kPopupCloseLast);
                                   }),
                                   engine::act::wait(0.3f), engine::act::call([this] {
                                     // From the page shown: the touch that closed the popup
                                     // never reached the list, whose selection is stale.
                                     swipe_.repeat = true;
                                     moveLeft();
                                   }),
                                   engine::act::wait(0.3f), engine::act::call([this, panel] {
                                     canTurnPage = true;
                                     lockedPopup->setVisible(false);
                                     panel->setTouchEnabled(true);
                                   })}));
}

// ---- the review button ----

void ChooseStageScene::setBadgePressed(bool pressed) {
  if (engine::Node* rest = rootNode->getChildByName("button_revue_003_new_002")) rest->setVisible(!pressed);
  if (engine::Node* down = rootNode->getChildByName("button_revue_003_new_001")) down->setVisible(pressed);
}

void ChooseStageScene::reviewButtonPressed(engine::ui::Widget*, TouchEventKind type) {
  DataManager* data = DataManager::getInstance();
  if (overlayOpen() || isLeaving()) return;
  if (!data->isReviewDone && !data->appWeakReqFlag) {
    switch (type) {
      case TouchEventKind::Began:
        setBadgePressed(true);
        break;
      case TouchEventKind::Moved:
        break;
      case TouchEventKind::Canceled:
        setBadgePressed(false);
        break;
      case TouchEventKind::Ended:
        menu::playTap();
        setBadgePressed(false);
        openReviewPrompt();
        break;
    }
    return;
  }
  // beginLeaving() is evaluated only for a finished press, so the earlier events of a touch don't
  // start the exit.
  if (type != TouchEventKind::Ended || !beginLeaving()) return;
  menu::playTap();
  data->isBonusMode = true;
  engine::SceneStack::shared().replaceScene(ReviewStageScene::createScene(1),
                                            engine::Fade{0.5f, engine::Color3::black()});
}

void ChooseStageScene::openReviewPrompt() {
  menu::openReviewPrompt(*this, [this] { agreeToReview(); }, [this] { deletePopUp(); });
}

void ChooseStageScene::agreeToReview() {
  if (!beginLeaving()) return;
  menu::playTap();
  DataManager* data = DataManager::getInstance();
  // Set on agreeing, before the browser opens, both in memory for this run and in the stored
  // settings.
  data->isReviewDone = true;
  data->isBonusMode = true;
  data->isBonusReleasePending = true;
  UserSettingDAO::getInstance()->updateData("isReviewDone = 1", "id = 1");
  NativeLauncher::launchBrowser(settings::PRODUCT_PAGE_URL);
  removeChildByName("reviewParent", true);
  engine::SceneStack::shared().replaceScene(ReviewStageScene::createScene(1));
}

void ChooseStageScene::deletePopUp() { removeChildByName("reviewParent", true); }
