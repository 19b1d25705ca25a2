/*
 * Builds the title picture and a tap panel after DataManager has loaded the game data, and turns a
 * tap into a call of a replaceable opener with the last played stage. Music, notices and a
 * possible start interstitial wait until the entering transition has finished. Two flags steer the
 * failure cases: pictureMissing_ for a title without its own layout, layoutNotice_ for a title
 * standing in for another screen.
 */
#include "app/TitleScene.h"

#include <cstdio>
#include <cstdlib>

#include "app/BootSceneParts.h"
#include "app/EngineCaches.h"
#include "app/StorageNotice.h"
#include "data/DataManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/host/FrameLoop.h"
#include "engine/layout/LayoutLoader.h"
#include "platform/ExternalAdManager.h"
#include "screens/ChooseStageScene.h"
#include "ui/CsbFileManager.h"
#include "ui/SoundManager.h"

using namespace engine;

namespace {

void openStageSelect(int lastPlayedStage) {
  trace("stage-select", {{"stage", std::int64_t{lastPlayedStage}}});
  SceneStack::shared().replaceScene(ChooseStageScene::createScene(lastPlayedStage), Fade{1.8f, Color3::black()});
}

// The function-local static is set to the default on first use, so the setter and the tap may come
// in either order.
TitleScene::StageSelectOpener& stageSelectOpener() {
  static TitleScene::StageSelectOpener opener = openStageSelect;
  return opener;
}

std::string soundPath(const char* file) {
  // The buffer holds the 6 characters of the folder, a file name of up to 57 and the terminator;
  // snprintf cuts a longer name.
  char path[64];
  std::snprintf(path, sizeof path, "%s%s", "sound/", file);
  return path;
}

constexpr const char* kTitleLayout = "res/title.csb";
constexpr const char* kLayoutNoticePanel = "layoutNoticePanel";

}  // namespace

void TitleScene::setStageSelectOpener(StageSelectOpener opener) {
  // A null opener restores the default, so a tap never calls a null pointer.
  stageSelectOpener() = opener ? opener : openStageSelect;
}

void TitleScene::becomeTheWayBackFromBrokenScreens() {
  StageSelectLayer::setStandInScene(&TitleScene::createSceneWithLayoutNotice);
}

Ref<Scene> TitleScene::createScene() { return sceneWith(engine::create<TitleScene>(), "TitleScene"); }

Ref<Scene> TitleScene::createSceneWithLayoutNotice() {
  Ref<TitleScene> title = engine::create<TitleScene>();
  // The flag is read only on entry, so setting it after the object has been created is early
  // enough.
  if (title) title->layoutNotice_ = true;
  return sceneWith(std::move(title), "TitleScene");
}

bool TitleScene::init() {
  if (!Layer::init()) return false;
  DataManager* data = DataManager::getInstance();
  // This has to run before lastPlayedStage is copied; it also loads the sound switches and ad
  // interval that onEnterTransitionDidFinish reads.
  data->setVariousMessage();
  lastPlayedStage_ = data->lastPlayedStage;

  const Screen& screen = Screen::shared();
  const Size visible = screen.visibleSize();
  const Size window = screen.windowSize();
  Ref<Node> title = LayoutLoader::createNode(kTitleLayout);
  if (!title) {  // a broken installation: the title is empty, and says so on entry
    engine::logLine("title: %s can't be loaded; a notice tells the player, and a tap leads on", kTitleLayout);
    pictureMissing_ = true;
    title = engine::create<Node>();
    title->setContentSize(window);
  }
  title->setAnchorPoint({0.5f, 1.0f});
  title->setPosition({visible.width / 2 + screen.visibleOrigin().x, window.height});
  addChild(title);
  // The title hangs from the window's top, so a taller layout reaches below the window, and the
  // added difference cancels that. With a window height of 960 and a layout of 1100, the hint gets
  // 176 + 140 = 316 inside a title whose bottom is at -140, which is 176 above the window's
  // bottom.
  if (Node* hint = title->getChildByName("Panel_10"))
    hint->setPosition({0, window.height * 11 / 60 + (title->getContentSize().height - window.height)});
  if (!pictureMissing_) CsbFileManager().playRangeCsbAnimation(kTitleLayout, title.get(), true, 0, 300);

  Ref<ui::Layout> panel =
      boot_parts::createTapPanel("titlePanel", title->getContentSize(), [this] { onTitleTapped(); });
  panel->setPosition({visible.width / 2 + screen.visibleOrigin().x, visible.height / 2 + screen.visibleOrigin().y});
  // A plain pointer that does not own the panel; the child list keeps the panel alive once init
  // returns.
  panel_ = panel.get();
  addChild(panel);
  return true;
}

void TitleScene::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  SoundManager* sound = SoundManager::getInstance();
  if (sound->bgmSwitch) {
    sound->setBackgroundMusicVolume(0.5f);
    sound->playBackgroundMusic(soundPath("bgm_main.mp3"), true);
  }
  storage_notice::showIfNew(*this);
  if (pictureMissing_ || layoutNotice_) tellLayoutCannotBeShown();
  DataManager* data = DataManager::getInstance();
  // A title that stands in for a broken screen is no start of the app.
  if (data->isFirstAreaCleared && !layoutNotice_) {
    srand48(randomSeedFromClock());
    const long random = lrand48();
    const int interval = data->displayAdInterval;
    // The two numbers are captured by value because the call runs half a second later, when these
    // locals are gone.
    runAction(act::sequence({act::wait(0.5f), act::call([random, interval] {
                               if (ExternalAdManager::isStartInterstitialDue(random, interval))
                                 ExternalAdManager::getInstance()->showInerstitialStart();
                             })}));
  }
}

void TitleScene::tellLayoutCannotBeShown() {
  std::function<void()> leadOn;
  // Without a picture, closing the popup goes straight on to the stage select. Otherwise leadOn
  // stays empty, the popup just closes, and the title waits for its own tap.
  if (pictureMissing_) leadOn = [this] { onTitleTapped(); };
  boot_parts::showClosableMessage(*this, kLayoutNoticePopup, kLayoutNoticePanel, kLayoutNoticeText, std::move(leadOn));
}

void TitleScene::onTitleTapped() {
  // Switched off first, so that a second tap on the panel during the fade cannot start another
  // scene change.
  panel_->setTouchEnabled(false);
  SoundManager* sound = SoundManager::getInstance();
  if (sound->seSwitch) {
    sound->setEffectVolume(1.0f);
    sound->playEffect(soundPath("se_tap.mp3"));
  }
  stageSelectOpener()(lastPlayedStage_);
}

TitleScene::~TitleScene() { purgeEngineCaches(); }
