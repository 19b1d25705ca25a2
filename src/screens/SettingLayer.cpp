/*
 * Builds the panel from its layout, wires its buttons and switch rows, and shows the switches as
 * SoundManager and DataManager hold them. After that the visible pictures serve as the state: a
 * toggle reads them, flips them, plays the slider, applies the new value to its owner and writes
 * it to the database. The panel is left by the back button, which plays the closing frames and
 * then removes the layer, or by the review button, which may replace the whole scene. Both ways
 * share closing_, so that only the first to set it goes through.
 */
#include "screens/SettingLayer.h"

#include "DeploymentSettings.h"
#include "data/DataManager.h"
#include "db/GameSettingDAO.h"
#include "db/UserSettingDAO.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "platform/ExternalAdManager.h"
#include "platform/NativeLauncher.h"
#include "screens/CreditLayer.h"
#include "screens/MenuScreenParts.h"
#include "screens/ReviewStageScene.h"
#include "ui/CsbFileManager.h"
#include "ui/SoundManager.h"

using engine::ui::TouchEventKind;
using engine::ui::Widget;

namespace {
// Frame ranges: the panel opens up to frame 41 and closes over 50 to 70, while a switch slides on
// over 0 to 10 and off over 15 to 25. They must match the timelines in the two layout files.
constexpr int kOpenLast = 41;
constexpr int kCloseFirst = 50, kCloseLast = 70;
constexpr int kSwitchOnFirst = 0, kSwitchOnLast = 10;
constexpr int kSwitchOffFirst = 15, kSwitchOffLast = 25;

// Builds a set clause from the column and the value, so saveSwitch("isSeOn", false) sends "isSeOn
// = 0" for the row with id 1.
void saveSwitch(const char* column, bool on) {
  GameSettingDAO::getInstance()->updateData(std::string(column) + (on ? " = 1" : " = 0"), "id = 1");
}

bool visible(const engine::Node* node) { return node && node->isVisible(); }
}  // namespace

bool SettingLayer::init() {
  if (!Layer::init()) return false;
  root_ = menu::addOverlayLayout(*this, kLayoutFile, "setting", kOpenLast);
  if (!root_) return false;
  menu::coverWindow(*root_, "setting_veil");
  show_ = root_->getChildByName("setting_show");

  if (auto* back = menu::childAs<engine::ui::Button>(show_, "button_back")) {
    back->setTouchHandler([this](Widget* sender, TouchEventKind type) { buttonBackCallback(sender, type); });
    menu::placeInTopLeftCorner(*back, root_->getContentSize().height, root_);
  }
  // A name that the layout doesn't have is passed over, and the other widgets still get their
  // handlers.
  auto bind = [this](const char* name, engine::ui::TouchHandler handler) {
    if (auto* widget = menu::childAs<Widget>(show_, name)) widget->setTouchHandler(std::move(handler));
  };
  bind("button_license", menu::onEnded([] {
         menu::playTap();
         NativeLauncher::launchBrowser(settings::LICENSE_PAGE_URL);
       }));
  bind("button_terms_of_001", menu::onEnded([] {
         menu::playTap();
         NativeLauncher::launchBrowser(settings::TERMS_PAGE_URL);
       }));
  bind("button_credit", menu::onEnded([this] {
         menu::playTap();
         if (engine::Ref<CreditLayer> credits = CreditLayer::create()) addChild(credits);
       }));
  bind("button_game_0", menu::onEnded([] {
         menu::playTap();
         ExternalAdManager::getInstance()->showKabeAd();
       }));
  bind("button_revue", [this](Widget* sender, TouchEventKind type) { reviewButtonPressed(sender, type); });
  bind("Panel_001", menu::onEnded([this] { toggleMusic(); }));
  bind("Panel_002", menu::onEnded([this] { toggleEffects(); }));
  bind("Panel_003", menu::onEnded([this] { toggleNotifications(); }));
  menu::claimEveryTouch(*this);

  // The first pictures come from the live settings, not from the database. They must be right,
  // because the toggles take the visible on picture as the current state.
  SoundManager* sound = SoundManager::getInstance();
  setPair(sound->bgmSwitch ? "button_bgm_on" : "button_bgm_off", sound->bgmSwitch ? "button_bgm_off" : "button_bgm_on");
  setPair(sound->bgmSwitch ? "setting_text_on_001" : "setting_text_off_001",
          sound->bgmSwitch ? "setting_text_off_001" : "setting_text_on_001");
  if (sound->bgmSwitch) playSwitch("witch_001", true);
  setPair(sound->seSwitch ? "button_se_on" : "button_se_off", sound->seSwitch ? "button_se_off" : "button_se_on");
  setPair(sound->seSwitch ? "setting_text_on_002" : "setting_text_off_002",
          sound->seSwitch ? "setting_text_off_002" : "setting_text_on_002");
  if (sound->seSwitch) playSwitch("witch_002", true);
  const bool notify = DataManager::getInstance()->isNotificationOn;
  setPair(notify ? "setting_text_on_003" : "setting_text_off_003", notify ? "setting_text_off_003" : "setting_text_on_003");
  if (notify) playSwitch("witch_003", true);
  return true;
}

engine::Node* SettingLayer::find(const char* name) const { return show_ ? show_->getChildByName(name) : nullptr; }

void SettingLayer::setPair(const char* shown, const char* hidden) {
  if (engine::Node* node = find(shown)) node->setVisible(true);
  if (engine::Node* node = find(hidden)) node->setVisible(false);
}

void SettingLayer::playSwitch(const char* slider, bool on) {
  if (engine::Node* node = find(slider))
    CsbFileManager().playRangeCsbAnimation(kSwitchFile, node, false, on ? kSwitchOnFirst : kSwitchOffFirst,
                                           on ? kSwitchOnLast : kSwitchOffLast);
}

// The rows read their state from what is shown, so the pictures and the
// owners stay in step only because every change goes through here.
void SettingLayer::toggleMusic() {
  SoundManager* sound = SoundManager::getInstance();
  // The new state is the opposite of what is shown: with button_bgm_on visible, on becomes false.
  const bool on = !visible(find("button_bgm_on"));
  setPair(on ? "button_bgm_on" : "button_bgm_off", on ? "button_bgm_off" : "button_bgm_on");
  setPair(on ? "setting_text_on_001" : "setting_text_off_001", on ? "setting_text_off_001" : "setting_text_on_001");
  playSwitch("witch_001", on);
  if (on) {
    // Music that hasn't been started has nothing to resume, so it is played from its file;
    // otherwise the paused track goes on.
    if (sound->bgmNotStarted) {
      sound->playBackgroundMusic(std::string("sound/") + "bgm_main.mp3", true);
      sound->bgmNotStarted = false;
    } else {
      sound->resumeBackgroundMusic();
    }
    sound->bgmSwitch = true;
  } else {
    sound->bgmSwitch = false;
    sound->pauseBackGroundMusic();
    sound->bgmNotStarted = false;
  }
  saveSwitch("isBgmOn", on);
  menu::playTap();
}

void SettingLayer::toggleEffects() {
  const bool on = !visible(find("button_se_on"));
  setPair(on ? "button_se_on" : "button_se_off", on ? "button_se_off" : "button_se_on");
  setPair(on ? "setting_text_on_002" : "setting_text_off_002", on ? "setting_text_off_002" : "setting_text_on_002");
  playSwitch("witch_002", on);
  SoundManager::getInstance()->seSwitch = on;
  saveSwitch("isSeOn", on);
  menu::playTap();
}

void SettingLayer::toggleNotifications() {
  // This row has no pair of button pictures, so its on text carries the state.
  const bool on = !visible(find("setting_text_on_003"));
  setPair(on ? "setting_text_on_003" : "setting_text_off_003", on ? "setting_text_off_003" : "setting_text_on_003");
  playSwitch("witch_003", on);
  DataManager::getInstance()->isNotificationOn = on;
  saveSwitch("isNotificationOn", on);
  menu::playTap();
}

// Only the first release counts: closing_ drops further taps while frames 50 to 70 play, and the
// layer is removed after them. The ad icons are loaded and shown again here because the stage
// select released them when it opened the panel.
void SettingLayer::buttonBackCallback(Widget* sender, TouchEventKind type) {
  if (type != TouchEventKind::Ended || closing_) return;
  closing_ = true;
  if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) button->setEnabled(false);
  menu::playTap();
  ExternalAdManager* ads = ExternalAdManager::getInstance();
  ads->loadIconForStage();
  ads->showIconForStage();
  menu::playThen(kLayoutFile, *root_, kCloseFirst, kCloseLast, [this] { removeSettingLayer(); });
}

// A release leads to one of three results. With appWeakReqFlag set it just opens the product page
// and unlocks nothing; with the review already done it switches to the bonus select, or does
// nothing if bonus mode is on; otherwise it asks for the review.
void SettingLayer::reviewButtonPressed(Widget*, TouchEventKind type) {
  if (type != TouchEventKind::Ended || closing_) return;
  menu::playTap();
  DataManager* data = DataManager::getInstance();
  if (data->appWeakReqFlag) {
    NativeLauncher::launchBrowser(settings::PRODUCT_PAGE_URL);
    return;
  }
  if (data->isReviewDone) {
    if (data->isBonusMode) return;
    // Set before the half-second fade, so that the back button can't start closing the panel
    // meanwhile.
    closing_ = true;
    data->isBonusMode = true;
    engine::SceneStack::shared().replaceScene(ReviewStageScene::createScene(1),
                                              engine::Fade{0.5f, engine::Color3::white()});
    return;
  }
  openReviewPrompt();
}

void SettingLayer::openReviewPrompt() {
  menu::openReviewPrompt(*this, [this] { agreeToReview(); }, [this] { deletePopUp(); });
}

// Runs when the player agrees in the prompt. The unlock is set in memory and stored before the
// browser opens, and it doesn't depend on what the player does there.
void SettingLayer::agreeToReview() {
  if (closing_) return;
  closing_ = true;
  // Kept until the end: the layer leaves its parent below.
  engine::Ref<SettingLayer> keep(this);
  menu::playTap();
  DataManager* data = DataManager::getInstance();
  data->isReviewDone = true;
  data->isBonusMode = true;
  UserSettingDAO::getInstance()->updateData("isReviewDone = 1", "id = 1");
  NativeLauncher::launchBrowser(settings::PRODUCT_PAGE_URL);
  removeChildByName("reviewParent", true);
  removeFromParent(true);
  // Raised before createScene, so that the new scene can already find it while it is built.
  data->isBonusReleasePending = true;
  engine::SceneStack::shared().replaceScene(ReviewStageScene::createScene(1));
}

void SettingLayer::deletePopUp() { removeChildByName("reviewParent", true); }

void SettingLayer::removeSettingLayer() { removeFromParent(true); }
