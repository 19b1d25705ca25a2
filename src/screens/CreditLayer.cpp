#include "screens/CreditLayer.h"

#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "screens/MenuScreenParts.h"
#include "ui/BaseScene.h"
#include "ui/CsbFileManager.h"

namespace {
constexpr int kOpenLast = 45;
constexpr int kCloseFirst = 55, kCloseLast = 85;
constexpr float kPanelShift = 70;
}  // namespace

bool CreditLayer::init() {
  if (!Layer::init()) return false;
  const engine::Size window = engine::Screen::shared().windowSize();
  engine::Ref<engine::Node> root = BaseScene::getCsbNode(kLayoutFile, {window.width / 2, window.height / 2});
  if (!root) return false;
  root->setName("credit");
  root->setAnchorPoint({0.5f, 0.5f});
  root_ = root.get();
  addChild(root);
  CsbFileManager().playRangeCsbAnimation(kLayoutFile, root_, false, 0, kOpenLast);

  const float h = root_->getContentSize().height, H = window.height;
  if (engine::Node* panel = root_->getChildByName("Panel_3")) {
    panel->setPosition({0, kPanelShift});
    if (auto* back = menu::childAs<engine::ui::Button>(panel, "button_back")) {
      back->setTouchHandler([this](engine::ui::Widget* sender, engine::ui::TouchEventKind type) {
        buttonBackCallback(sender, type);
      });
      back->setAnchorPoint({0, 1});
      back->setPosition({40, (h - kPanelShift) - ((h - H) / 2 + 40)});
    }
  }
  menu::claimEveryTouch(*this);
  return true;
}

void CreditLayer::buttonBackCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind type) {
  if (type != engine::ui::TouchEventKind::Ended) return;
  if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) {
    if (!button->isEnabled()) return;
    button->setEnabled(false);
  }
  menu::playTap();
  engine::TimelinePlayer* closing =
      CsbFileManager().playRangeCsbAnimation(kLayoutFile, root_, false, kCloseFirst, kCloseLast);
  if (closing)
    closing->setLastFrameCallback([this] { removeCreditLayer(); });
  else
    removeCreditLayer();
}

void CreditLayer::removeCreditLayer() { removeFromParent(true); }
