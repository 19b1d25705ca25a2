/*
 * Loads the credits layout with its opening animation, fits its veil and back button to the
 * window, then claims touches for the layer. Releasing the back button plays the closing frames,
 * and only when they end does the layer remove itself from its parent.
 */
#include "screens/CreditLayer.h"

#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "screens/MenuScreenParts.h"

namespace {
constexpr int kOpenLast = 45;
constexpr int kCloseFirst = 55, kCloseLast = 85;
constexpr float kPanelShift = 70;
}  // namespace

bool CreditLayer::init() {
  if (!Layer::init()) return false;
  root_ = menu::addOverlayLayout(*this, kLayoutFile, "credit", kOpenLast);
  if (!root_) return false;
  menu::coverWindow(*root_, "credit_veil");
  const float h = root_->getContentSize().height;
  if (engine::Node* panel = root_->getChildByName("Panel_3")) {
    panel->setPosition({0, kPanelShift});
    if (auto* back = menu::childAs<engine::ui::Button>(panel, "button_back")) {
      back->setTouchHandler([this](engine::ui::Widget* sender, engine::ui::TouchEventKind type) {
        buttonBackCallback(sender, type);
      });
      // The button's parent is the panel, which sits 70 above the root, so the same shift is
      // passed to be subtracted.
      menu::placeInTopLeftCorner(*back, h, root_, {0, kPanelShift});
    }
  }
  menu::claimEveryTouch(*this);
  return true;
}

void CreditLayer::buttonBackCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind type) {
  if (type != engine::ui::TouchEventKind::Ended) return;
  if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) {
    if (!button->isEnabled()) return;
    // Stays disabled while the closing animation runs, so a second tap can't start it again.
    button->setEnabled(false);
  }
  menu::playTap();
  menu::playThen(kLayoutFile, *root_, kCloseFirst, kCloseLast, [this] { removeCreditLayer(); });
}

void CreditLayer::removeCreditLayer() { removeFromParent(true); }
