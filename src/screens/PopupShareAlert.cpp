/*
 * Runs the life of the share dialog on a layout node that a caller puts into its scene. show fills
 * the layout, lays the native text field over it and queues the opening; finishOpening then lets
 * the player act. send and cancel both end in hide, which plays the closing range and brings the
 * ads back. The flag shown_ ties these steps together: show sets it, hide clears it, and
 * finishOpening, send and cancel do nothing without it.
 */
#include "screens/PopupShareAlert.h"

#include "data/DataManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Texture.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "platform/ExternalAdManager.h"
#include "platform/NativeLauncher.h"
#include "platform/sdk/NendModule.h"
#include "ui/CsbFileManager.h"
#include "ui/SoundManager.h"

namespace {

constexpr const char* kButtonSound = "sound/se/common_btn";

// Keeps the dialog alive while its layout is in a running scene; it lets
// go when the layout leaves, so dialog and layout never hold each other.
class KeepDialogAlive : public engine::NodeComponent {
 public:
  void onExit(engine::Node& owner) override { owner.setUserObject(nullptr); }
};

engine::Size window() { return engine::Screen::shared().windowSize(); }

void playButtonSound() {
  SoundManager& sound = *SoundManager::getInstance();
  if (sound.seSwitch) sound.playEffect(kButtonSound);
}

}  // namespace

engine::Ref<PopupShareAlert> PopupShareAlert::create(const std::string& layoutFile) {
  auto alert = engine::make<PopupShareAlert>();
  if (!alert->Popup::init(layoutFile)) return nullptr;
  return alert;
}

PopupShareAlert::~PopupShareAlert() {
  if (swallowAll_) engine::TouchDispatcher::shared().removeListener(swallowAll_.get());
}

// Looked up afresh on each call; null when the layout, its panel or the button is missing, so
// callers test the result.
engine::ui::Button* PopupShareAlert::sendButton() const {
  engine::Node* panel = layoutRoot ? layoutRoot->getChildByName("alert_panel") : nullptr;
  return panel ? dynamic_cast<engine::ui::Button*>(panel->getChildByName("alert_button_send")) : nullptr;
}

engine::ui::Button* PopupShareAlert::cancelButton() const {
  engine::Node* panel = layoutRoot ? layoutRoot->getChildByName("alert_panel") : nullptr;
  return panel ? dynamic_cast<engine::ui::Button*>(panel->getChildByName("alert_button_cancel")) : nullptr;
}

// The file name is not used here: the layout that create loaded is the one shown.
void PopupShareAlert::showWithFilename(const std::string&, kShareType shareType) { show(getCsb(), shareType); }

// Expects the share message and the picture's path to be set already, since both are read here.
// The node stays hidden while it is scaled, placed and filled.
void PopupShareAlert::show(engine::Node* node, kShareType shareType) {
  if (!node) return;
  shareType_ = shareType;
  engine::Node* panel = node->getChildByName("alert_panel");
  const engine::Size size = window();
  const float pixelsWide = NativeLauncher::getWindowWidth(), pixelsHigh = NativeLauncher::getWindowHeight();
  // Screen pixels per window unit, used to size the native field. With a window 960 units wide on
  // 1440 pixels, sx is 1.5 and a text area 600 units wide becomes a field of 900.
  const float sx = pixelsWide / size.width, sy = pixelsHigh / size.height;
  node->setScale(960.0f / size.width);
  node->setVisible(false);
  node->setPosition(size.width / 2, size.height / 2);
  if (panel) {
    if (auto* title = dynamic_cast<engine::ui::Text*>(panel->getChildByName("alert_title")))
      title->setString(shareType == kShareTypeTwitter ? "Twitter" : "Facebook");
    if (engine::Node* text = panel->getChildByName("alert_text")) {
      // The layout's own text only marks the place; the native field is shown there instead.
      text->setVisible(false);
      // Both positions are offsets from the layout's origin, which sits at the window's centre,
      // hence the half sizes added below.
      const engine::Vec2 t = text->getPosition(), p = panel->getPosition();
      const engine::Size area = text->getContentSize();
      float y = t.y + p.y + size.height / 2;
      // Two screen heights get a y of their own: at 1184 pixels a fixed 450 stands in for the
      // panel's offset, at 2392 pixels 50 is taken off the usual value.
      if (pixelsHigh == 1184) y = t.y + 450 + size.height / 2;
      if (pixelsHigh == 2392) y = t.y + p.y + size.height / 2 - 50;
      // The x offset shrinks or grows with the layout's scale before the half width is added: an
      // offset of -90 in a window 1080 wide gives -80 + 540 = 460.
      NativeLauncher::initTextField((t.x + p.x) * 960.0f / size.width + size.width / 2, y, sx * area.width,
                                    sy * area.height, "");
    }
  }
  NativeLauncher::setTextFieldString(shareType == kShareTypeTwitter
                                         ? shareMessage + "\n\n" + DataManager::getInstance()->shareStr
                                         : std::string());
  node->setVisible(true);
  if (panel)
    if (auto* screenshot = dynamic_cast<engine::ui::ImageView*>(panel->getChildByName("alert_screenshot"))) {
      // The snapshot is saved under the same name each time: read it anew.
      engine::TextureStore::shared().purge();
      screenshot->loadTexture(shareImageFilePath);
    }
  // No taps until it has opened: a quick second tap on the share button
  // would land on the still small cancel button.
  if (engine::ui::Button* send = sendButton()) {
    send->setTouchEnabled(false);
    send->setTouchHandler([this](engine::ui::Widget*, engine::ui::TouchEventKind kind) {
      if (kind == engine::ui::TouchEventKind::Ended) this->send();
    });
  }
  if (engine::ui::Button* cancelling = cancelButton()) {
    cancelling->setTouchEnabled(false);
    cancelling->setTouchHandler([this](engine::ui::Widget*, engine::ui::TouchEventKind kind) {
      if (kind == engine::ui::TouchEventKind::Ended) cancel();
    });
  }
  swallowAll_ = engine::TouchListener::create();
  swallowAll_->swallowTouches = true;
  swallowAll_->onBegan = [](const engine::Touch&) { return true; };
  engine::TouchDispatcher::shared().addListener(swallowAll_, node);
  shown_ = true;

  // The opening is queued as an action on the layout, because ResultLayer calls this before it
  // adds the layout to itself.
  node->runAction(engine::act::sequence({engine::act::wait(0.01f), engine::act::call([this, node] {
    node->setVisible(true);
    node->setScale(960.0f / window().width);
    if (engine::Ref<engine::TimelinePlayer> opening = engine::LayoutLoader::createTimeline(layoutFileName)) {
      node->runAction(opening);
      // Set before the range starts, so that the end of the opening can't be missed.
      opening->setLastFrameCallback([this] { finishOpening(); });
      opening->playAnimation("alert_show", false);
    }
    // The ads make way for the dialog; the finish step in hide brings them back.
    NendModule::hideNADView();
    ExternalAdManager::getInstance()->releaseIcon();
  })}));
  // The handlers and actions above hold a bare pointer to this dialog, and the caller's own
  // reference ends soon after. The layout's user object keeps the dialog alive from here on.
  node->setUserObject(engine::Ref<engine::RefCounted>(this));
  if (!node->findComponent<KeepDialogAlive>()) node->addComponent(std::make_unique<KeepDialogAlive>());
}

// Closed while it opened, it stays closed: no field, no buttons.
void PopupShareAlert::finishOpening() {
  if (!shown_) return;
  NativeLauncher::setTextFieldVisible(true);
  for (engine::ui::Button* button : {sendButton(), cancelButton()})
    if (button) button->setTouchEnabled(true);
}

// The keyboard and the text field belong to the platform, not to the layout, so hiding the layout
// would not take them away.
void PopupShareAlert::closeButtons() {
  for (engine::ui::Button* button : {sendButton(), cancelButton()})
    if (button) button->setTouchEnabled(false);
  NativeLauncher::deleteKeyboard();
  NativeLauncher::setTextFieldVisible(false);
}

void PopupShareAlert::send() {
  if (!shown_) return;
  // Read before hide, which closes the keyboard and hides the field.
  const std::string text = NativeLauncher::getTextFieldString();
  engine::trace("share", {{"network", shareType_ == kShareTypeTwitter ? "twitter" : "facebook"}, {"text", text},
                          {"image", shareImageFilePath}});
  if (shareType_ == kShareTypeTwitter)
    NativeLauncher::sendTweet(text, shareImageFilePath);
  else
    NativeLauncher::onShareFacebook(text, shareImageFilePath);
  hide(nullptr);
  playButtonSound();
}

void PopupShareAlert::cancel() {
  if (!shown_) return;
  hide(nullptr);
  playButtonSound();
}

// Plays the closing range and then hides the layout without removing it from its parent. The
// dialog therefore lives on until the layout leaves the scene.
void PopupShareAlert::hide(std::function<void()>) {
  if (shown_) closeButtons();
  shown_ = false;
  engine::Node* root = layoutRoot;
  if (!root) return;
  // Captures the layout alone, so this step needs nothing from the dialog itself.
  const auto finish = [root] {
    root->setVisible(false);
    ExternalAdManager::getInstance()->loadIconForResult();
    ExternalAdManager::getInstance()->showIconForResult();
    NendModule::showNADView();
  };
  engine::Ref<engine::TimelinePlayer> closing = engine::LayoutLoader::createTimeline(layoutFileName);
  if (!closing) {
    finish();
  } else {
    root->runAction(closing);
    // The finish step runs as an action of its own, not inside the timeline's callback.
    closing->setLastFrameCallback([root, finish] { root->runAction(engine::act::call(finish)); });
    closing->playAnimation("alert_hide", false);
  }
  // Once closed, it no longer stands between the player and the result.
  if (swallowAll_) swallowAll_->enabled = false;
}
