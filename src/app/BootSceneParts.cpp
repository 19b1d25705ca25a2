/*
 * Builds the shared boot displays from layout files and wires them to what follows. startLoading
 * adds its pictures to the scene and then sends one GET request, whose answer goes to a
 * DataManager method. createMessagePopup only builds a popup and leaves adding it to its caller;
 * showClosableMessage does that and lays a panel from createTapPanel over it, whose tap takes both
 * away.
 */
#include "app/BootSceneParts.h"

#include <string>

#include "data/ApiAccessor.h"
#include "data/DataManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/ColorLayer.h"
#include "engine/ui/Text.h"
#include "ui/CsbFileManager.h"

namespace boot_parts {

using namespace engine;

namespace {

constexpr const char* kLoadingBar = "res/loading_bar.csb";
constexpr const char* kLoading = "res/loading.csb";
constexpr const char* kPopup = "res/popup.csb";

Vec2 visibleCentre() {
  const Screen& screen = Screen::shared();
  // A visible size of 960 by 1600 with its origin at (0, 52) gives (480, 852).
  return {screen.visibleSize().width / 2 + screen.visibleOrigin().x,
          screen.visibleSize().height / 2 + screen.visibleOrigin().y};
}

// The layout's node at the visible centre, added to `scene`.
Node* addCentred(Node& scene, const char* file) {
  Ref<Node> node = LayoutLoader::createNode(file);
  if (!node) return nullptr;
  node->setPosition(visibleCentre());
  scene.addChild(node);
  return node.get();
}

}  // namespace

void startLoading(Node& scene, bool animateBar, const char* path, DocumentHandler handler) {
  scene.addChild(ColorLayer::create(Color4(0, 0, 0, 255), Screen::shared().visibleSize()));
  CsbFileManager csb;
  Node* bar = addCentred(scene, kLoadingBar);
  // A layout that can't be loaded is skipped here and below, and the request is still sent.
  if (bar && animateBar) csb.playRangeCsbAnimation(kLoadingBar, bar, false, 0, 5);
  if (Node* loading = addCentred(scene, kLoading)) csb.playRangeCsbAnimation(kLoading, loading, true, 0, 75);

  const std::string url = ApiAccessor::baseUrl() + path;
  DataManager* data = DataManager::getInstance();
  ApiAccessor::getInstance()->getMasterJson(
      url.c_str(), ApiAccessor::RequestType::GET, &scene,
      [data, handler](WebFetcher* client, const WebResponse& response) { (data->*handler)(client, response); });
}

Ref<Node> createMessagePopup(const std::string& name, const std::string& message) {
  Ref<Node> popup = LayoutLoader::createNode(kPopup);
  if (!popup) return nullptr;
  const Size window = Screen::shared().windowSize();
  popup->setName(name);
  popup->setAnchorPoint({0.5f, 0.5f});
  popup->setPosition({window.width / 2, window.height / 2});

  Ref<TouchListener> swallow = TouchListener::create();
  swallow->swallowTouches = true;
  // Accepts a touch without testing its position, so the swallowing covers the whole screen and
  // not just the popup's outline.
  swallow->onBegan = [](const Touch&) { return true; };
  TouchDispatcher::shared().addListener(swallow, popup.get());

  // Each child is looked up by name and passed over when absent, so a layout lacking one still
  // shows the rest.
  if (Node* panel = popup->getChildByName("Panel_1")) {
    if (auto* text = dynamic_cast<ui::Text*>(panel->getChildByName("Text"))) text->setString(message);
    if (Node* ok = panel->getChildByName("popup_ok")) ok->setVisible(true);
    for (const char* button : {"button_revue_no", "button_revue_yes"})
      if (Node* unused = panel->getChildByName(button)) unused->setVisible(false);
  }
  CsbFileManager().playRangeCsbAnimation(kPopup, popup.get(), false, 0, 30);
  return popup;
}

bool showClosableMessage(Node& owner, const std::string& popupName, const std::string& panelName,
                         const std::string& message, std::function<void()> afterClosing) {
  // Traced before the popup is built, so the notice is recorded even when the layout can't be
  // loaded; afterClosing is then never run.
  trace("notice", {{"text", message}});
  Ref<Node> popup = createMessagePopup(popupName, message);
  if (!popup) return false;
  popup->setLocalZOrder(1000);
  owner.addChild(popup);
  const Size window = Screen::shared().windowSize();
  Node* host = &owner;
  Ref<ui::Layout> closer =
      createTapPanel(panelName, window, [host, popupName, panelName, afterClosing = std::move(afterClosing)] {
        // The handler runs inside the panel's own listener: keep it alive.
        Ref<Node> keep(host->getChildByName(panelName));
        // Both nodes are found by name at the time of the tap, so the names must be unique among
        // the owner's children. afterClosing is stored in the panel's handler and runs last, when
        // both names are free again for a new message.
        host->removeChildByName(popupName, true);
        host->removeChildByName(panelName, true);
        if (afterClosing) afterClosing();
      });
  closer->setPosition({window.width / 2, window.height / 2});
  // One above the popup's 1000: the panel has to get the tap before the popup's listener swallows
  // it.
  closer->setLocalZOrder(1001);
  owner.addChild(closer);
  return true;
}

Ref<ui::Layout> createTapPanel(const std::string& name, Size size, std::function<void()> onTapEnded) {
  Ref<ui::Layout> panel = ui::Layout::create();
  panel->setName(name);
  panel->setContentSize(size);
  panel->setAnchorPoint({0.5f, 0.5f});
  panel->setBackgroundKind(ui::PanelBackground::None);
  panel->setTouchEnabled(true);
  panel->setTouchHandler([onTapEnded = std::move(onTapEnded)](ui::Widget*, ui::TouchEventKind kind) {
    if (kind == ui::TouchEventKind::Ended && onTapEnded) onTapEnded();
  });
  return panel;
}

}  // namespace boot_parts
