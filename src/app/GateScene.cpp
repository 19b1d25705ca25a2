/*
 * Shows a message and waits for one tap, which clears the display and then calls the subclass's
 * onGateTapped. The nodes aren't stored as members but found again by the two names given to the
 * constructor.
 */
#include "app/GateScene.h"

#include "app/BootSceneParts.h"
#include "engine/core/Screen.h"

using namespace engine;

GateScene::GateScene(std::string popupName, std::string panelName, std::string message)
    : popupName_(std::move(popupName)), panelName_(std::move(panelName)), message_(std::move(message)) {}

void GateScene::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  // Without its layout the popup is left out, but the panel is still added, so a tap still leads
  // on.
  if (Ref<Node> popup = boot_parts::createMessagePopup(popupName_, message_)) addChild(popup);
  const Size window = Screen::shared().windowSize();
  Ref<ui::Layout> panel =
      boot_parts::createTapPanel(panelName_, getContentSize(), [this] { onTouchTransitionPanel(); });
  panel->setPosition({window.width / 2, window.height / 2});
  addChild(panel);
}

void GateScene::onTouchTransitionPanel() {
  // The handler runs inside the panel's own listener: keep the panel alive
  // until the touch has been handled.
  Ref<Node> keep(getChildByName(panelName_));
  removeChildByName(popupName_, true);
  removeChildByName(panelName_, true);
  onGateTapped();
}
