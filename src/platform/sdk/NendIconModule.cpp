/*
 * Records the icon row's state in the shared AdPlacements, which decides through iconsVisible()
 * whether the row counts as visible. The row must be created first, since placing, loading, hiding
 * and showing change nothing without one. A new row starts as shown but unloaded and with no
 * icons, so it becomes visible once it is both placed and loaded.
 */
#include "platform/sdk/NendIconModule.h"

#include "engine/core/Trace.h"
#include "platform/sdk/AdPlacements.h"

namespace {
std::optional<IconRowPlacement>& row() { return AdPlacements::shared().iconRow; }
}  // namespace

void NendIconModule::createNADIconLoader(std::string_view, std::string_view spotID) {
  engine::trace("ad", {{"call", "NendIconModule::createNADIconLoader"}, {"spot", spotID}});
  row() = IconRowPlacement{};
  row()->spot = spotID;
}

void NendIconModule::createNADIconViewPositionAndCount(engine::Vec2 position, int count) {
  engine::trace("ad", {{"call", "NendIconModule::createNADIconViewPositionAndCount"},
                       {"x", double{position.x}},
                       {"y", double{position.y}},
                       {"count", count}});
  if (!row()) return;
  row()->center = position;
  // A negative count is stored as 0, which iconsVisible() treats as a row not yet placed.
  row()->count = count > 0 ? count : 0;
}

void NendIconModule::load() {
  engine::trace("ad", {{"call", "NendIconModule::load"}});
  if (row()) row()->loaded = true;
}

void NendIconModule::hideNADIconView() {
  engine::trace("ad", {{"call", "NendIconModule::hideNADIconView"}});
  if (row()) row()->shown = false;
}

void NendIconModule::showNADIconView() {
  engine::trace("ad", {{"call", "NendIconModule::showNADIconView"}});
  if (row()) row()->shown = true;
}

void NendIconModule::resume() { engine::trace("ad", {{"call", "NendIconModule::resume"}}); }

void NendIconModule::release() {
  engine::trace("ad", {{"call", "NendIconModule::release"}});
  row().reset();
}
