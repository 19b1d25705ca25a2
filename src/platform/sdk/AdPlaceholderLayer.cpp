/*
 * Draws labelled rectangles where the phone's advertisements would be. The shared AdPlacements
 * holds what is visible; a frame task advances it and then has the layer compare it with what was
 * last drawn, rebuilding only on a change. A touch listener reads the same state to block input
 * under a full-screen placeholder. showAdPlaceholders connects these parts to the frame loop and
 * the touch dispatcher.
 */
#include "platform/sdk/AdPlaceholderLayer.h"

#include "engine/host/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/TextLabel.h"
#include "platform/sdk/AdPlacements.h"

namespace {

constexpr const char* kFont = "font/logotypejp_mp_m_1.ttf";
constexpr float kIconSize = 150;
constexpr float kIconGap = 24;
constexpr engine::Color4 kBannerFill{70, 70, 80, 230};
constexpr engine::Color4 kIconFill{40, 110, 190, 230};
constexpr engine::Color4 kFullScreenFill{25, 25, 35, 240};
constexpr int kAheadOfEveryListener = -1000000;

// What is visible, as text: the layer is rebuilt when it changes.
std::string visibleState(const AdPlacements& placements) {
  std::string state;
  if (placements.bannerVisible()) state += "banner " + placements.banner.spot + ";";
  if (placements.iconsVisible()) {
    // The row is dereferenced without a further check, so iconsVisible may be true only while a
    // row exists.
    const auto& row = *placements.iconRow;
    state += "icons " + row.spot + " " + std::to_string(row.count) + " " + std::to_string(row.center.x) + "," +
             std::to_string(row.center.y) + ";";
  }
  if (placements.fullScreen) state += "full " + placements.fullScreen->label + ";";
  return state;
}

}  // namespace

engine::Ref<AdPlaceholderLayer> AdPlaceholderLayer::create() { return engine::create<AdPlaceholderLayer>(); }

void AdPlaceholderLayer::refresh() {
  const AdPlacements& placements = AdPlacements::shared();
  const std::string state = visibleState(placements);
  // Runs every frame, so an unchanged state must leave the children alone. Any new property that
  // affects the drawing has to go into visibleState too, or a change in it alone will not appear.
  if (state == shownState_) return;
  shownState_ = state;
  removeAllChildren();
  const engine::Size screen = engine::Screen::shared().visibleSize();
  if (placements.bannerVisible()) {
    addPlaceholder("banner", {0, 0, screen.width, kBannerHeight}, kBannerFill, "banner " + placements.banner.spot);
  }
  if (placements.iconsVisible()) {
    const auto& row = *placements.iconRow;
    // There is one gap fewer than there are icons: two icons take 2 * 150 + 24 = 324 units.
    const float rowWidth = row.count * kIconSize + (row.count - 1) * kIconGap;
    for (int i = 0; i < row.count; ++i) {
      // Spreads the row evenly about its centre: with two icons and a centre x of 320, the left
      // edges are 158 and 332, and the row ends at 482.
      const float left = row.center.x - rowWidth / 2 + i * (kIconSize + kIconGap);
      addPlaceholder("icon", {left, row.center.y - kIconSize / 2, kIconSize, kIconSize}, kIconFill, "icon");
    }
  }
  if (placements.fullScreen) {
    // The panel takes 80% of the width and 60% of the height; half of what remains on each axis
    // centres it.
    const engine::Size panel{screen.width * 0.8f, screen.height * 0.6f};
    addPlaceholder("fullScreen",
                   {(screen.width - panel.width) / 2, (screen.height - panel.height) / 2, panel.width, panel.height},
                   kFullScreenFill, placements.fullScreen->label);
  }
}

void AdPlaceholderLayer::addPlaceholder(const std::string& name, engine::Rect area, engine::Color4 fill,
                                        const std::string& label) {
  auto rectangle = engine::ColorLayer::create(fill, area.size);
  rectangle->setPosition(area.origin);
  auto text = engine::TextLabel::create(label, kFont, 36);
  text->setAlignment(engine::TextAlignment::Center);
  text->setAnchorPoint({0.5f, 0.5f});
  // The label is a child of the rectangle, so its position counts from the rectangle's corner;
  // with the anchor at its middle, half the size centres it.
  text->setPosition(area.size.width / 2, area.size.height / 2);
  rectangle->addChild(text);
  addChild(rectangle, 0, name);
}

void showAdPlaceholders() {
  // Gone again once the frame loop is reset.
  static engine::WeakRef<AdPlaceholderLayer> shown;
  // A second call while the layer lives must stop here, or it would add another listener and
  // another task that advances the placements twice per frame.
  if (shown.get()) return;
  engine::Ref<AdPlaceholderLayer> layer = AdPlaceholderLayer::create();
  shown = layer;
  engine::FrameLoop::shared().addOverlay(layer);
  // The phone's full-screen views take every touch while they are up, so
  // nothing under them acts; a listener ahead of every other one does here.
  auto swallow = engine::TouchListener::create();
  swallow->swallowTouches = true;
  // The state is read at each touch, so blocking starts and ends with the full-screen placeholder;
  // at other times the touch is not claimed.
  swallow->onBegan = [](const engine::Touch&) { return AdPlacements::shared().fullScreen.has_value(); };
  engine::TouchDispatcher::shared().addListener(swallow, kAheadOfEveryListener);
  // The captured reference keeps the layer alive as long as the task exists, while `shown` is weak
  // and does not. Advancing before refreshing lets the layer draw this frame's state, not the
  // previous one's.
  engine::FrameLoop::shared().addFrameTask([layer] {
    AdPlacements::shared().advanceFrame();
    layer->refresh();
  });
}
