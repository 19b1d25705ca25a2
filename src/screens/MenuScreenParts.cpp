/*
 * Helpers shared by the menu screens: popup filling, the review prompt, overlay layouts, touch
 * claiming and fitting nodes to the window. The popup functions find their parts by fixed node
 * names and skip those a layout lacks. openReviewPrompt() ties several together: it loads the
 * popup, claims touches, fills in the message, connects the two buttons and only then adds the
 * popup to its host.
 */
#include "screens/MenuScreenParts.h"

#include <algorithm>
#include <cmath>

#include "data/DataManager.h"
#include "engine/core/Screen.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/render/FontStore.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/BaseScene.h"
#include "ui/CsbFileManager.h"
#include "ui/SoundManager.h"

namespace menu {

namespace {

// The widest line of `text` in ems: a full-width character is one, an
// ASCII one a little over half.
float widestLineInEms(const std::string& text) {
  // Counts UTF-8 characters by their first byte; continuation bytes add nothing. "Aあ" is four
  // bytes but 0.55 + 1 = 1.55 ems.
  float widest = 0, line = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      widest = std::max(widest, line);
      line = 0;
    } else if (byte < 0x80) {
      line += 0.55f;
    } else if ((byte & 0xC0) != 0x80) {
      line += 1.0f;  // the first byte of a multi-byte character
    }
  }
  // The last line has no newline after it, so it is compared here.
  return std::max(widest, line);
}

// Messages come from the master data and the popup does not wrap: a long
// line is set smaller so that it stays inside the message area.
void fitToArea(engine::ui::Text& text, const std::string& message) {
  const float width = text.getTextAreaSize().width;
  const float ems = widestLineInEms(message);
  // With an area 600 wide, 24 full-width characters at size 30 need 720, so the size becomes 600 /
  // 24 = 25. Rounding down keeps the line inside.
  if (width > 0 && ems * text.getFontSize() > width) text.setFontSize(std::floor(width / ems));
}

}  // namespace

void playEffect(const char* file) {
  SoundManager* sound = SoundManager::getInstance();
  if (sound->seSwitch) sound->playEffect(std::string("sound/") + file);
}

void claimEveryTouch(engine::Node& node) {
  engine::Ref<engine::TouchListener> listener = engine::TouchListener::create();
  listener->swallowTouches = true;
  listener->onBegan = [](const engine::Touch&) { return true; };
  engine::TouchDispatcher::shared().addListener(listener, &node);
}

engine::ui::TouchHandler onEnded(std::function<void()> action) {
  return [action = std::move(action)](engine::ui::Widget*, engine::ui::TouchEventKind kind) {
    if (kind == engine::ui::TouchEventKind::Ended) action();
  };
}

void fillPopup(engine::Node& popup, const std::string& message, bool showOk, bool showButtons) {
  engine::Node* panel = popup.getChildByName("Panel_1");
  if (!panel) return;
  if (auto* text = childAs<engine::ui::Text>(panel, "Text")) {
    fitToArea(*text, message);
    text->setString(message);
  }
  if (engine::Node* ok = panel->getChildByName("popup_ok")) ok->setVisible(showOk);
  for (const char* name : {"button_revue_yes", "button_revue_no"})
    if (engine::Node* button = panel->getChildByName(name)) button->setVisible(showButtons);
}

void openReviewPrompt(engine::Node& host, std::function<void()> onYes, std::function<void()> onClosed) {
  // The name marks an open prompt, so a second request does nothing until that node is gone.
  if (host.getChildByName("reviewParent")) return;
  const engine::Size window = engine::Screen::shared().windowSize();
  engine::Ref<engine::Node> popup = BaseScene::getCsbNode(kPopupFile, {window.width / 2, window.height / 2});
  if (!popup) return;
  popup->setName("reviewParent");
  popup->setAnchorPoint({0.5f, 0.5f});
  claimEveryTouch(*popup);
  fillPopup(*popup, DataManager::getInstance()->reviewStr, false, true);
  engine::Node* panel = popup->getChildByName("Panel_1");
  engine::Node* hostNode = &host;
  if (auto* no = childAs<engine::ui::Button>(panel, "button_revue_no"))
    no->setTouchHandler(onEnded([hostNode, onClosed = std::move(onClosed)] {
      playTap();
      // Looked up again at the tap rather than captured, so nothing is closed if the host no
      // longer holds the popup.
      if (engine::Node* shown = hostNode->getChildByName("reviewParent")) closePopup(*shown, onClosed);
    }));
  if (auto* yes = childAs<engine::ui::Button>(panel, "button_revue_yes"))
    yes->setTouchHandler(onEnded(std::move(onYes)));
  CsbFileManager().playRangeCsbAnimation(kPopupFile, popup.get(), false, kPopupOpenFirst, kPopupOpenLast);
  host.addChild(popup);
}

void playThen(const char* file, engine::Node& node, int first, int last, std::function<void()> done) {
  engine::TimelinePlayer* player = CsbFileManager().playRangeCsbAnimation(file, &node, false, first, last);
  // Without a player there is no last frame to wait for, so `done` runs at once and the caller's
  // next step still happens.
  if (player)
    player->setLastFrameCallback(std::move(done));
  else
    done();
}

engine::Node* addOverlayLayout(engine::Node& layer, const char* file, const char* name, int openLast) {
  const engine::Size window = engine::Screen::shared().windowSize();
  engine::Ref<engine::Node> root = BaseScene::getCsbNode(file, {window.width / 2, window.height / 2});
  if (!root) return nullptr;
  root->setName(name);
  root->setAnchorPoint({0.5f, 0.5f});
  CsbFileManager().playRangeCsbAnimation(file, root.get(), false, 0, openLast);
  layer.addChild(root);
  // The layer now holds the node; the caller gets a plain pointer that is good only while the node
  // stays there.
  return root.get();
}

void coverWindow(engine::Node& root, const char* name) {
  engine::Node* backdrop = root.getChildByName(name);
  if (!backdrop || root.getScaleX() <= 0 || root.getScaleY() <= 0) return;
  const engine::Size window = engine::Screen::shared().windowSize(), layout = root.getContentSize();
  // Dividing by the scale gives the window's size in the root's own units: a 1200 wide window at
  // scale 1.5 needs 800. For a 640 wide layout the backdrop then starts at (640 - 800) / 2 = -80
  // and overhangs both sides equally.
  const float width = std::max(window.width / root.getScaleX(), layout.width);
  const float height = std::max(window.height / root.getScaleY(), layout.height);
  backdrop->setAnchorPoint({0, 0});
  backdrop->setContentSize({width, height});
  backdrop->setPosition({(layout.width - width) / 2, (layout.height - height) / 2});
}

void placeInTopLeftCorner(engine::Node& button, float layoutHeight, const engine::Node* frame, engine::Vec2 shift) {
  const float H = engine::Screen::shared().windowSize().height, L = layoutHeight;
  if (H <= 0 || L <= 0) return;
  // The left margin shrinks with the cube of L / H: at L = 1000 and H = 2000 it is 20 × 0.125 =
  // 2.5.
  const engine::Vec2 topLeft{20 * static_cast<float>(std::pow(static_cast<double>(L / H), 3)), H - 40};
  if (!frame) frame = button.getParent();
  float frameScale = 1;
  engine::Vec2 place = topLeft;
  if (frame) {
    const engine::Vec2 origin = frame->convertToWorldSpace({0, 0});
    // The world length of one unit along the frame's x axis is the scale the button inherits from
    // it.
    const float unit = (frame->convertToWorldSpace({1, 0}) - origin).length();
    if (unit > 0) frameScale = unit;
    place = frame->convertToNodeSpace(topLeft) - shift;
  }
  button.setAnchorPoint({0, 1});
  button.setPosition(place);
  // Divides out the inherited scale, so the size on screen is H / L: with H = 1200, L = 1000 and a
  // frame at 1.2, the button's own scale is 1.
  button.setScale(H / L / frameScale);
}

void purgeCaches() {
  engine::TextureStore::shared().purge();
  engine::FontStore::shared().purge();
}

}  // namespace menu
