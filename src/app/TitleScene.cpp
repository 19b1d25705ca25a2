#include "app/TitleScene.h"

#include <cstdio>
#include <cstdlib>

#include "app/BootSceneParts.h"
#include "app/EngineCaches.h"
#include "data/DataManager.h"
#include "engine/core/Actions.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/host/FrameLoop.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "platform/ExternalAdManager.h"
#include "screens/ChooseStageScene.h"
#include "ui/SoundManager.h"

using namespace engine;

namespace {

void openStageSelect(int lastPlayedStage) {
  trace("stage-select", {{"stage", std::int64_t{lastPlayedStage}}});
  SceneStack::shared().replaceScene(ChooseStageScene::createScene(lastPlayedStage), Fade{1.8f, Color3::black()});
}

TitleScene::StageSelectOpener& stageSelectOpener() {
  static TitleScene::StageSelectOpener opener = openStageSelect;
  return opener;
}

std::string soundPath(const char* file) {
  char path[64];
  std::snprintf(path, sizeof path, "%s%s", "sound/", file);
  return path;
}

// The title's picture: the art, the name and the hint that blinks.
Ref<Node> titleLayout(Size window) {
  Ref<Node> title = engine::create<Node>();
  title->setName("title");
  title->setContentSize(window);
  title->addChild(ColorLayer::create(Color4(28, 34, 58, 255), window));
  if (Ref<Sprite> art = Sprite::create("title_art.png")) {
    art->setPosition({window.width / 2, window.height * 0.58f});
    title->addChild(art);
  }
  Ref<Node> hint = engine::create<Node>();
  hint->setName("Panel_10");
  Ref<TextLabel> tap = TextLabel::create("TAP TO START", boot_parts::kFont, 52);
  tap->setTextColor(Color4(255, 255, 255));
  tap->setPosition({window.width / 2, 0});
  tap->runAction(act::forever(act::sequence({act::fadeTo(0.8f, 60), act::fadeTo(0.8f, 255)})));
  hint->addChild(tap);
  title->addChild(hint);
  return title;
}

}  // namespace

void TitleScene::setStageSelectOpener(StageSelectOpener opener) {
  stageSelectOpener() = opener ? opener : openStageSelect;
}

Ref<Scene> TitleScene::createScene() { return sceneWith(engine::create<TitleScene>(), "TitleScene"); }

bool TitleScene::init() {
  if (!Layer::init()) return false;
  DataManager* data = DataManager::getInstance();
  data->setVariousMessage();
  lastPlayedStage_ = data->lastPlayedStage;

  const Screen& screen = Screen::shared();
  const Size visible = screen.visibleSize();
  const Size window = screen.windowSize();
  Ref<Node> title = titleLayout(window);
  title->setAnchorPoint({0.5f, 1.0f});
  title->setPosition({visible.width / 2 + screen.visibleOrigin().x, window.height});
  addChild(title);
  if (Node* hint = title->getChildByName("Panel_10"))
    hint->setPosition({0, window.height * 11 / 60 + (title->getContentSize().height - window.height)});

  Ref<boot_parts::TapPanel> panel =
      boot_parts::TapPanel::create("titlePanel", title->getContentSize(), [this] { onTitleTapped(); });
  panel->setPosition({visible.width / 2 + screen.visibleOrigin().x, visible.height / 2 + screen.visibleOrigin().y});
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
  DataManager* data = DataManager::getInstance();
  if (data->isFirstAreaCleared) {
    srand48(randomSeedFromClock());
    const long random = lrand48();
    const int interval = data->displayAdInterval;
    runAction(act::sequence({act::wait(0.5f), act::call([random, interval] {
                               if (ExternalAdManager::isStartInterstitialDue(random, interval))
                                 ExternalAdManager::getInstance()->showInerstitialStart();
                             })}));
  }
}

void TitleScene::onTitleTapped() {
  panel_->setTouchEnabled(false);
  SoundManager* sound = SoundManager::getInstance();
  if (sound->seSwitch) {
    sound->setEffectVolume(1.0f);
    sound->playEffect(soundPath("se_tap.mp3"));
  }
  stageSelectOpener()(lastPlayedStage_);
}

TitleScene::~TitleScene() { purgeEngineCaches(); }
