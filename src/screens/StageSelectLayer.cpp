/*
 * Shows stages as pages of frames in a list and takes the player from a tapped frame into the
 * stage. The steps build on each other: loadRoot loads the layout, placeSharedNodes finds the list
 * and arrows, setUpList fills the pages and starts the touch listener, and enterSelect jumps to
 * the remembered page. swipe_ ties the rest together: the listener records the finger's movement
 * there, the frames use it to tell a tap from a swipe, and the page moves keep listIndex in it.
 * Open overlays and leaving_ block taps that would start a second action.
 */
#include "screens/StageSelectLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/host/FrameLoop.h"
#include "engine/layout/LayoutLoader.h"
#include "game/PhysicsWorldScene.h"
#include "platform/ExternalAdManager.h"
#include "platform/GoogleAnalyticsTracker.h"
#include "screens/MenuScreenParts.h"
#include "screens/SettingLayer.h"
#include "ui/CsbFileManager.h"
#include "ui/SoundManager.h"

using engine::ui::Button;
using engine::ui::Layout;
using engine::ui::TouchEventKind;

namespace {

constexpr const char* kLockedCover = "res/menu/frame_locked.png";
constexpr int kDimOrder = 5;
constexpr int kRootLoopLast = 300;
constexpr float kFadeInSeconds = 0.8f;
constexpr float kArrowScrollSeconds = 0.1f;
constexpr float kSnapBackSeconds = 0.2f;

engine::Size window() { return engine::Screen::shared().windowSize(); }

// Whether a world point lies on the node's content rectangle.
bool covers(const engine::Node* node, engine::Vec2 world) {
  if (!node) return false;
  const engine::Vec2 local = node->convertToNodeSpace(world);
  const engine::Size size = node->getContentSize();
  return engine::Rect(0, 0, size.width, size.height).contains(local);
}

constexpr const char* kSkyName = "titleback_001";

// Used in the placement formulas with the ratio of window height to layout height: at equal
// heights the result is 1 and just the plain offsets remain.
float power(float base, double exponent) { return static_cast<float>(std::pow(static_cast<double>(base), exponent)); }

}  // namespace

// ---- stage frames ----

StageSelectLayer::stageItem::stageItem(engine::Node* page, int number, bool isPlayable, int stars,
                                       const char* clearedFrame)
    : stageNumber(number),
      playable(isPlayable),
      slot((number - 1) % kStagesPerPage + 1),
      highScore(stars),
      clearedFrame_(clearedFrame) {
  char name[32];
  std::snprintf(name, sizeof name, "stage_frame_%03d", slot);
  engine::Node* frame = page ? page->getChildByName(name) : nullptr;
  if (!frame) return;
  frame->setVisible(true);
  framePanel = menu::childAs<Layout>(frame, "Panel_1");
  if (!framePanel) return;
  // Scales about its centre, in the same place on screen.
  const engine::Size size = framePanel->getContentSize();
  // Moving the anchor alone would shift the panel, so the position moves by the same part of its
  // size: a panel 200 wide anchored at x 0 goes 100 to the right.
  const engine::Vec2 anchor = framePanel->getAnchorPoint();
  framePanel->setAnchorPoint({0.5f, 0.5f});
  framePanel->setPosition(framePanel->getPosition() +
                          engine::Vec2((0.5f - anchor.x) * size.width, (0.5f - anchor.y) * size.height));
  if (!playable) {
    engine::Ref<Layout> cover = Layout::create();
    cover->setName("lockedCover");
    cover->setContentSize(size);
    cover->setAnchorPoint({0, 0});
    cover->setPosition({0, 0});
    if (!cover->setBackgroundImage(kLockedCover)) {
      cover->setBackgroundKind(engine::ui::PanelBackground::Solid);
      cover->setBackgroundColor(engine::Color3::black());
      cover->setBackgroundOpacity(200);
    }
    framePanel->addChild(cover, kDimOrder);
  }
  // Lets a touch that begins on a frame reach the layer's swipe listener as well.
  framePanel->setSwallowTouches(false);
  numberLabel = menu::childAs<engine::ui::Text>(framePanel, "stage_number");
  if (numberLabel) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", stageNumber);
    numberLabel->setString(digits);
  }
  star1 = framePanel->getChildByName("stege_star_001");
  star2 = framePanel->getChildByName("stege_star_002");
  star3 = framePanel->getChildByName("stege_star_003");
  makeStarLight(highScore);
  showCleared(highScore != 0);
}

// A score of 2 lights the first two stars; 0 or a value above 3 lights none.
void StageSelectLayer::stageItem::makeStarLight(int stars) {
  const bool known = stars >= 1 && stars <= 3;
  if (star1) star1->setVisible(known && stars >= 1);
  if (star2) star2->setVisible(known && stars >= 2);
  if (star3) star3->setVisible(known && stars >= 3);
}

// Shows frame_001 for an open stage, or for a cleared one the frame whose name equals
// clearedFrame_; the other cleared frame is hidden.
void StageSelectLayer::stageItem::showCleared(bool cleared) {
  if (!framePanel) return;
  if (engine::Node* open = framePanel->getChildByName("frame_001")) open->setVisible(!cleared);
  for (const char* name : {"frame_002", "frame_003"})
    if (engine::Node* frame = framePanel->getChildByName(name))
      frame->setVisible(cleared && std::string_view(name) == clearedFrame_);
}

// ---- the layer ----

namespace {
StageSelectLayer::StandInScene& standIn() {
  static StageSelectLayer::StandInScene scene = nullptr;
  return scene;
}
}  // namespace

void StageSelectLayer::setStandInScene(StandInScene scene) { standIn() = scene; }
StageSelectLayer::StandInScene StageSelectLayer::standInScene() { return standIn(); }

StageSelectLayer::StageSelectLayer(StageSelectSwipe& swipe, const char* clearedFrame, bool bonus)
    : swipe_(swipe), clearedFrame_(clearedFrame), bonus_(bonus) {}

// The listener's callbacks hold this layer's pointer, so it must leave the dispatcher before the
// layer is gone.
StageSelectLayer::~StageSelectLayer() {
  if (listener_) engine::TouchDispatcher::shared().removeListener(listener_.get());
  stageItems.clear();
  menu::purgeCaches();
}

// On false rootNode is null, and the caller must stop there, because placeSharedNodes and
// setUpList use it unchecked.
bool StageSelectLayer::loadRoot() {
  swipe_.movedDisX = swipe_.movedDisY = 0;
  swipe_.repeat = true;
  rootNode = engine::LayoutLoader::createNode(kLayoutFile);
  // Without its list the screen has nothing to choose: leave it.
  if (!rootNode || !menu::childAs<engine::ui::ListView>(rootNode.get(), "ListView_1")) {
    engine::logLine("stage select: %s has no list of stages; %s", kLayoutFile,
                    standInScene() ? "back to the title" : "the screen stays empty");
    rootNode = nullptr;
    return false;
  }
  const engine::Size w = window();
  const float width = rootNode->getContentSize().width;
  if (width > 0) rootNode->setScale(w.width / width);
  rootNode->setAnchorPoint({0.5f, 0});
  rootNode->setPosition({w.width / 2, 0});
  return true;
}

void StageSelectLayer::playRootLoop() {
  CsbFileManager().playRangeCsbAnimation(kLayoutFile, rootNode.get(), true, 0, kRootLoopLast);
}

// Needs a loaded root and must run before setUpList, which takes the list and arrows found here. W
// and H are the window's size and L the layout's design height, so the powers of H / L bend the
// positions with the window's shape.
void StageSelectLayer::placeSharedNodes(float layoutHeight) {
  const float W = window().width, H = window().height, L = layoutHeight;
  // The sky is drawn for the layout's height; a taller window would show
  // black above it, so it grows to the window's height.
  if (engine::Node* sky = rootNode->getChildByName(kSkyName); sky && rootNode->getScaleY() > 0) {
    // The window's height in the root's own units. With L 1704 and top 2000 the sky grows by about
    // 1.17 on both axes and sits at y 1000.
    const float top = H / rootNode->getScaleY();
    if (top > L) {
      sky->setScale(sky->getScaleX() * top / L, sky->getScaleY() * top / L);
      sky->setPositionY(top / 2);
    }
  }
  if (auto* setting = menu::childAs<Button>(rootNode.get(), "button_setting")) {
    setting->setAnchorPoint({1, 1});
    // The right margin is 10 when H equals L and shrinks fast in taller windows: at H = 2L it is
    // 10 / 64, about 0.16.
    setting->setPosition({W - 10 * power(L / H, 6), H - 40});
    setting->setScale(H / L);
    setting->setTouchHandler(menu::onEnded([this] { openSettings(); }));
  }
  listView = menu::childAs<engine::ui::ListView>(rootNode.get(), "ListView_1");
  if (listView) listView->setPosition({W / 2, (H / 2 + 130) * power(H / L, 0.3)});
  const float arrowY = (H / 2 + 120) * power(H / L, 0.25);
  scrollLeftButton = menu::childAs<Button>(rootNode.get(), "button_scroll_left");
  scrollRightButton = menu::childAs<Button>(rootNode.get(), "button_scroll_right");
  if (scrollLeftButton) {
    scrollLeftButton->setAnchorPoint({0, 0.5f});
    scrollLeftButton->setPosition({15, arrowY});
  }
  if (scrollRightButton) {
    scrollRightButton->setAnchorPoint({1, 0.5f});
    scrollRightButton->setPosition({W - 15, arrowY});
  }
}

// The pages are made first, since the last page, the clamped listIndex and the arrows' look follow
// from their number. The root is added transparent and stays so until a fade-in such as
// enterSelect's.
void StageSelectLayer::setUpList(const std::vector<DataManager::stageDataStruct>& list) {
  if (listView) {
    // Swipes must reach the layer's listener too, and the layer turns the pages itself, so the
    // list neither swallows touches nor pages.
    listView->setSwallowTouches(false);
    listView->setPagingEnabled(false);
    createStageItems(static_cast<int>(list.size()), list);
  }
  const float lastPage = static_cast<float>(std::max(pageCount() - 1, 0));
  // A remembered page may lie past the end: index 3 in a list of two pages becomes 1, and without
  // pages it becomes 0.
  swipe_.listIndex = std::clamp(std::floor(swipe_.listIndex), 0.0f, lastPage);
  rootNode->setOpacity(0);
  addChild(rootNode);
  setCoordinatesGetter();
  for (Button* arrow : {scrollLeftButton, scrollRightButton}) {
    if (!arrow) continue;
    const bool left = arrow == scrollLeftButton;
    arrow->setTouchHandler(menu::onEnded([this, left] {
      if (overlayOpen()) return;
      swipe_.repeat = true;
      left ? moveLeft() : moveRight();
    }));
    arrow->setSwallowTouches(true);
  }
  setArrowOpacity(scrollLeftButton, swipe_.listIndex == 0 ? 0 : 255);
  setArrowOpacity(scrollRightButton, swipe_.listIndex == lastPage ? 0 : 255);
}

void StageSelectLayer::placeIconRows() {
  const float W = window().width;
  float revueY = 0;
  if (engine::Node* revue = rootNode ? rootNode->getChildByName("button_revue") : nullptr) revueY = revue->getPositionY();
  ExternalAdManager* ads = ExternalAdManager::getInstance();
  ads->setStageIconCenterPosition(static_cast<int>(W / 2 - 150 - 75), static_cast<int>(revueY - W * 30 / 960));
  ads->setResultIconCenterPosition(0, 225);
}

void StageSelectLayer::enterSelect(const char* screenName, const std::vector<engine::Node*>& fadeIn) {
  GoogleAnalyticsTracker::sendScreen(screenName);
  if (listView) listView->jumpToPercentHorizontal(percentForPage(swipe_.listIndex));
  for (engine::Node* node : fadeIn)
    if (node) node->runAction(engine::act::fadeIn(kFadeInSeconds));
  SoundManager* sound = SoundManager::getInstance();
  const std::string music = std::string("sound/") + "bgm_main.mp3";
  if (!sound->isBackgroundMusicPath(music) && sound->bgmSwitch) sound->playBackgroundMusic(music, true);
}

int StageSelectLayer::pageCount() const { return listView ? static_cast<int>(listView->itemCount()) : 0; }

// Spreads the pages evenly over 0 to 100: of 4 pages, index 1 gives 33.3 and index 3 gives 100. A
// single page gives 0, which avoids dividing by zero.
float StageSelectLayer::percentForPage(float index) const {
  const int pages = pageCount();
  return pages > 1 ? index / static_cast<float>(pages - 1) * 100.0f : 0.0f;
}

// Page 0 comes from the layout and further pages from createPanel. With 9 frames to a page, for
// example, 22 entries would put stages 1 to 9 on page 0, 10 to 18 on a full second page and 19 to
// 22 on a partly filled third.
void StageSelectLayer::createStageItems(int count, const std::vector<DataManager::stageDataStruct>& list) {
  stageItems.clear();
  if (!listView) return;
  count = std::clamp(count, 0, static_cast<int>(list.size()));
  engine::Node* firstPage = listView->getItem(0);
  // Frames of page 0 that no entry fills stay hidden.
  for (int slot = count + 1; slot <= kStagesPerPage && firstPage; ++slot) {
    char name[32];
    std::snprintf(name, sizeof name, "stage_frame_%03d", slot);
    if (engine::Node* frame = firstPage->getChildByName(name)) frame->setVisible(false);
  }
  // Takes the half-open range from first to last, where index i holds stage i + 1. Locked stages
  // get no tap handler.
  auto fill = [&](engine::Node* page, int first, int last) {
    for (int i = first; i < last; ++i) {
      stageItems.emplace_back(page, i + 1, list[i].playable != 0, list[i].highScore, clearedFrame_);
      if (stageItems.back().playable && stageItems.back().framePanel)
        bindStageTap(stageItems.back().framePanel, i + 1);
    }
  };
  stageItems.reserve(static_cast<std::size_t>(count));
  fill(firstPage, 0, std::min(count, kStagesPerPage));
  for (int p = 1; p < count / kStagesPerPage; ++p) fill(createPanel(), p * kStagesPerPage, (p + 1) * kStagesPerPage);
  if (count > kStagesPerPage && count % kStagesPerPage != 0)
    fill(createPanel(), count - count % kStagesPerPage, count);
}

// Loads the layout anew and takes over its first page. The frames are hidden so that just those
// that stageItem fills appear. On failure it returns null, which stageItem accepts.
engine::Node* StageSelectLayer::createPanel() {
  engine::Ref<engine::Node> copy = engine::LayoutLoader::createNode(kLayoutFile);
  engine::Node* list = copy ? copy->getChildByName("ListView_1") : nullptr;
  auto* copiedList = dynamic_cast<engine::ui::ListView*>(list);
  engine::Node* page = copiedList ? copiedList->getItem(0) : (list ? list->getChildByName("Panel_1") : nullptr);
  if (!page || !listView) return nullptr;
  for (const engine::Ref<engine::Node>& child : page->getChildren()) child->setVisible(false);
  // Detached without clean-up, so that its widgets keep their touches.
  engine::Ref<engine::Node> keep(page);
  page->removeFromParent(false);
  listView->pushBackItem(keep);
  return page;
}

// A press grows the frame and a move shrinks it back. The release starts the stage only if the
// listener's recorded movement is below kTapSlop on both axes, so a small wobble still counts as a
// tap.
void StageSelectLayer::bindStageTap(Layout* framePanel, int stageNumber) {
  framePanel->setTouchEnabled(true);
  framePanel->setTouchHandler([this, framePanel, stageNumber](engine::ui::Widget*, TouchEventKind kind) {
    switch (kind) {
      case TouchEventKind::Began:
        framePanel->runAction(engine::act::scaleTo(0.1f, 1.1f));
        break;
      case TouchEventKind::Moved:
        framePanel->runAction(engine::act::scaleTo(0.1f, 1.0f));
        break;
      case TouchEventKind::Ended:
        if (std::fabs(swipe_.movedDisX) < kTapSlop && std::fabs(swipe_.movedDisY) < kTapSlop)
          startStage(framePanel, stageNumber);
        break;
      case TouchEventKind::Canceled:
        break;
    }
  });
}

void StageSelectLayer::startStage(Layout* framePanel, int stageNumber) {
  // overlayOpen goes first, so that a tap blocked by an overlay doesn't set leaving_.
  if (overlayOpen() || !beginLeaving()) return;
  framePanel->setTouchEnabled(false);
  ExternalAdManager::getInstance()->releaseIcon();
  menu::playEffect("se_tap_stage.mp3");
  const bool bonus = bonus_;
  framePanel->runAction(engine::act::sequence(
      {engine::act::wait(0.1f), engine::act::scaleTo(0.1f, 1.0f), engine::act::call([this, framePanel, stageNumber, bonus] {
         DataManager* data = DataManager::getInstance();
         // The choice goes through DataManager and must be there before createScene, which takes
         // no arguments.
         data->currentStage = stageNumber;
         data->isBonusMode = bonus;
         engine::Ref<engine::Scene> stage = PhysicsWorldScene::createScene();
         if (!stage) {
           // Nothing to play: the select stays usable.
           engine::logLine("stage %d could not be built; staying on the select screen", stageNumber);
           // Undoes beginLeaving, or no later tap could start a stage or open the settings.
           leaving_ = false;
           framePanel->setTouchEnabled(true);
           return;
         }
         engine::SceneStack::shared().replaceScene(stage, engine::Fade{0.5f, engine::Color3::white()});
       })}));
}

// The layer's name is what overlayOpen looks for, so the select stays blocked until the settings
// layer is removed.
void StageSelectLayer::openSettings() {
  if (overlayOpen() || leaving_) return;
  menu::playTap();
  ExternalAdManager::getInstance()->releaseIcon();
  if (engine::Ref<SettingLayer> settings = SettingLayer::create()) addChild(settings, 0, SettingLayer::kName);
}

// A new overlay must be a direct child and have its name in this list, spelled alike, to block
// taps and swipes.
bool StageSelectLayer::overlayOpen() const {
  for (const char* overlay : {SettingLayer::kName, "reviewParent", "transitonPopup"})
    if (getChildByName(overlay)) return true;
  return false;
}

bool StageSelectLayer::beginLeaving() {
  if (leaving_) return false;
  leaving_ = true;
  return true;
}

// ---- swipes and page moves ----

void StageSelectLayer::setCoordinatesGetter() {
  listener_ = engine::TouchListener::create();
  listener_->swallowTouches = false;
  listener_->onBegan = [this](const engine::Touch& touch) {
    if (!isRunning() || overlayOpen() || !covers(listView, touch.location) ||
        covers(scrollLeftButton, touch.location) || covers(scrollRightButton, touch.location))
      return false;
    swipe_.touchStartFrame = engine::FrameLoop::shared().frame();
    swipe_.touchStart = touch.location;
    swipe_.movedDisX = swipe_.movedDisY = 0;
    return true;
  };
  listener_->onMoved = [this](const engine::Touch& touch) {
    if (!(std::fabs(swipe_.movedDisX) < kTapSlop && std::fabs(swipe_.movedDisY) < kTapSlop)) swipe_.repeat = false;
    // Start minus current: a finger going from x 500 to 300 gives 200, and a positive value turns
    // to the next page.
    swipe_.movedDisX = swipe_.touchStart.x - touch.location.x;
    swipe_.movedDisY = swipe_.touchStart.y - touch.location.y;
  };
  listener_->onEnded = [this](const engine::Touch&) {
    if (!canTurnPages()) return;
    // A far or fast swipe turns the page. A shorter drag snaps back to the page the list reports,
    // and a mere tap, which leaves repeat true, scrolls nothing.
    if (judgeMovedPage()) {
      swipe_.movedDisX > 0 ? moveRight() : moveLeft();
      swipe_.repeat = true;
    } else if (!swipe_.repeat) {
      swipe_.listIndex = static_cast<float>(selectedPage());
      if (listView) listView->scrollToPercentHorizontal(percentForPage(swipe_.listIndex), kSnapBackSeconds);
    }
  };
  engine::TouchDispatcher::shared().addListener(listener_, -5);
}

// Distance alone is enough beyond kPageTurnDistance; a shorter swipe must pass kFlickDistance in
// fewer than kFlickFrames frames.
bool StageSelectLayer::judgeMovedPage() const {
  const float distance = std::fabs(swipe_.movedDisX);
  if (distance > kPageTurnDistance) return true;
  const auto elapsed = engine::FrameLoop::shared().frame() - swipe_.touchStartFrame;
  return distance > kFlickDistance && elapsed < kFlickFrames;
}

int StageSelectLayer::selectedPage() const {
  const int pages = pageCount();
  if (!listView || pages == 0) return 0;
  return std::clamp(listView->getSelectedIndex(), 0, pages - 1);
}

void StageSelectLayer::setArrowOpacity(Button* arrow, int opacity) {
  if (arrow) arrow->setOpacity(opacity);
}

// After a drag listIndex may no longer match the list, so with repeat false it is read again
// first. From index 2 of 4 pages this scrolls to 33.3 percent and stores 1.
void StageSelectLayer::moveLeft() {
  if (!swipe_.repeat) swipe_.listIndex = static_cast<float>(selectedPage());
  if (swipe_.listIndex != 0) {
    if (listView) listView->scrollToPercentHorizontal(percentForPage(swipe_.listIndex - 1), kArrowScrollSeconds);
    setArrowOpacity(scrollRightButton, 255);
    swipe_.listIndex = std::max(swipe_.listIndex - 1, 0.0f);
  }
  if (swipe_.listIndex == 0) setArrowOpacity(scrollLeftButton, 0);
}

// Mirrors moveLeft, bounded by the last page. afterMoveRight runs on each call, even when there
// was no page left to move to.
void StageSelectLayer::moveRight() {
  if (!swipe_.repeat) swipe_.listIndex = static_cast<float>(selectedPage());
  const float lastPage = static_cast<float>(std::max(pageCount() - 1, 0));
  if (swipe_.listIndex != lastPage) {
    if (listView) listView->scrollToPercentHorizontal(percentForPage(swipe_.listIndex + 1), kArrowScrollSeconds);
    swipe_.listIndex = std::min(swipe_.listIndex + 1, lastPage);
    setArrowOpacity(scrollLeftButton, 255);
  }
  if (swipe_.listIndex == lastPage) setArrowOpacity(scrollRightButton, 0);
  afterMoveRight();
}
