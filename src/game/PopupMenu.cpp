/*
 * Builds the pause scene and turns its buttons into changes of the scene stack. The layout is
 * loaded and checked before anything is shown or registered, so a failed init leaves nothing
 * behind; only then come the background, the button handlers, the touch listener and the text
 * band. The play, retry and stage handlers each pop this scene and set the shared
 * isResumingFromPause flag, true only for play. Retry and stage select then go on to a change of
 * their own.
 */
#include "game/PopupMenu.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/PhysicsWorldScene.h"
#include "game/StageBackground.h"
#include "game/StageDisplay.h"
#include "game/StageSceneChanges.h"
#include "platform/ExternalAdManager.h"
#include "platform/NativeLauncher.h"

namespace {

constexpr const char* kLayout = "res/menu.csb";

DataManager& data() { return *DataManager::getInstance(); }
engine::Size window() { return engine::Screen::shared().windowSize(); }
bool ended(engine::ui::TouchEventKind kind) { return kind == engine::ui::TouchEventKind::Ended; }

// The stage under the menu showed a band: an empty "adtext" table means none.
bool stageHasTextAds() {
  PhysicsWorldScene* stage = PhysicsWorldScene::current();
  StageDisplay* display = stage ? StageDisplay::of(*stage) : nullptr;
  return display && !display->textAds().empty();
}

}  // namespace

engine::Ref<engine::Scene> PopupMenu::createScene() {
  engine::Ref<PopupMenu> menu = engine::create<PopupMenu>();
  if (menu) menu->setTraceName("PopupMenu");
  return menu;
}

// The listener sits in a shared dispatcher, so it has to be taken out here. It is null when init
// gave up early.
PopupMenu::~PopupMenu() {
  if (swallowAll_) engine::TouchDispatcher::shared().removeListener(swallowAll_.get());
}

bool PopupMenu::init() {
  if (!engine::Scene::init()) return false;
  engine::Ref<engine::Node> menu = engine::LayoutLoader::createNode(kLayout);
  // A menu without its way back would hold the stage for ever: it does not
  // open, and the stage plays on.
  if (!menu || !dynamic_cast<engine::ui::Button*>(menu->getChildByName("Button_4"))) {
    engine::logLine("pause menu: %s has no back button; the menu stays closed", kLayout);
    return false;
  }
  // Asked for only once the layout is known to be usable, so a menu that stays closed brings no
  // advertisement.
  ExternalAdManager::getInstance()->showInerstitialMenu();
  addBackground();

  menu->setAnchorPoint({0.5f, 0.5f});
  menu->setPosition(window().width * 0.5f, window().height * 0.5f);
  addChild(menu);
  // A missing child, or one that is no button, gives null. Only Button_4 is required; bind skips
  // the others when they are null, and the menu opens without them.
  const auto button = [&](const char* name) { return dynamic_cast<engine::ui::Button*>(menu->getChildByName(name)); };
  playButton = button("Button_4");
  retryButton = button("Button_3");
  stageButton = button("Button_2");
  gameButton = button("Button_5");
  // Wraps a member function in a lambda, so that the four buttons share one way of being
  // connected.
  const auto bind = [this](engine::ui::Button* target, void (PopupMenu::*handler)(engine::ui::Widget*, engine::ui::TouchEventKind)) {
    if (target) target->setTouchHandler([this, handler](engine::ui::Widget* sender, engine::ui::TouchEventKind kind) {
      (this->*handler)(sender, kind);
    });
  };
  bind(playButton, &PopupMenu::playCallback);
  bind(retryButton, &PopupMenu::retryCallback);
  bind(stageButton, &PopupMenu::stageCallback);
  bind(gameButton, &PopupMenu::gameCallback);

  // Claims and swallows the touches that reach it, so that a tap beside the buttons does not go on
  // to listeners behind the menu.
  swallowAll_ = engine::TouchListener::create();
  swallowAll_->swallowTouches = true;
  swallowAll_->onBegan = [](const engine::Touch&) { return true; };
  engine::TouchDispatcher::shared().addListener(swallowAll_, this);

  if (StageDisplay::isTallScreen() && stageHasTextAds()) addTextAdBand();
  return true;
}

void PopupMenu::addBackground() {
  const int frame = data().pauseBackgroundFrame;
  auto layer = engine::Layer::create();
  engine::Ref<engine::Node> background;
  const int type = data().backgroundType;
  // Type 2 loads "res/stage_002.csb". A type outside 1 to 3, or a layout that fails to load,
  // leaves background null and falls through to the plain picture below.
  if (type >= 1 && type <= 3) {
    const std::string file = "res/stage_00" + std::to_string(type) + ".csb";
    background = engine::LayoutLoader::createNode(file);
    if (background) {
      background->setAnchorPoint({0.5f, 0.5f});
      if (engine::Ref<engine::TimelinePlayer> timeline = engine::LayoutLoader::createTimeline(file)) {
        background->runAction(timeline);
        timeline->gotoFrameAndPause(frame);
      }
    }
  }
  if (!background) background = engine::Sprite::create("partsImage/background4.png");
  layer->setName("background");
  layer->setScale(960.0f / window().width);
  layer->setPosition(window().width * 0.5f, window().height * 0.5f);
  if (background) {
    layer->addChild(background);
    stage_background::coverWindow(*layer, *background);
  }
  addChild(layer, -5);
}

void PopupMenu::addTextAdBand() {
  // A copy, which the handler captures in turn: a tap opens the address that belongs to the text
  // on show, even if currentTextAd has changed since.
  const DataManager::textAdString entry = data().currentTextAd;
  engine::Ref<engine::ui::Layout> band = StageDisplay::makeTextAdBand(entry.text, nullptr);
  band->setTouchHandler([entry](engine::ui::Widget*, engine::ui::TouchEventKind kind) {
    if (ended(kind)) NativeLauncher::launchBrowser(entry.url);
  });
  addChild(band, 3);
}

void PopupMenu::playCallback(engine::ui::Widget*, engine::ui::TouchEventKind kind) {
  if (!ended(kind) || !playButton) return;
  // Disabled before the pop, so that a second tap cannot pop another scene.
  playButton->setEnabled(false);
  stage_scene_changes::playTap();
  // Set before the pop, so that the flag already holds when the stage takes over again.
  data().isResumingFromPause = true;
  engine::SceneStack::shared().popScene();
}

void PopupMenu::retryCallback(engine::ui::Widget*, engine::ui::TouchEventKind kind) {
  if (!ended(kind) || !retryButton) return;
  retryButton->setEnabled(false);
  stage_scene_changes::playTap();
  // The menu is popped before the new start is asked for, and the flag is cleared because this pop
  // is not a return to play.
  engine::SceneStack::shared().popScene();
  data().isResumingFromPause = false;
  stage_scene_changes::startStage(0.5f);
}

void PopupMenu::stageCallback(engine::ui::Widget*, engine::ui::TouchEventKind kind) {
  if (!ended(kind) || !stageButton) return;
  ExternalAdManager::getInstance()->releaseIcon();
  ExternalAdManager::getInstance()->loadIconForStage();
  stageButton->setEnabled(false);
  stage_scene_changes::playTap();
  engine::SceneStack::shared().popScene();
  data().isResumingFromPause = false;
  stage_scene_changes::leaveForSelect();
}

void PopupMenu::gameCallback(engine::ui::Widget*, engine::ui::TouchEventKind kind) {
  // Neither pops the scene nor disables the button, so the menu stays open and the button can be
  // used again.
  if (ended(kind)) ExternalAdManager::getInstance()->showKabeAd();
}
