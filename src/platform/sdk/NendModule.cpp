#include "platform/sdk/NendModule.h"

#include "engine/core/Trace.h"
#include "platform/sdk/AdPlacements.h"

// API keys stay out of the trace; spot IDs are enough to tell placements apart.
void NendModule::createNADViewBottom(std::string_view, std::string_view spotID) {
  engine::trace("ad", {{"call", "NendModule::createNADViewBottom"}, {"spot", spotID}});
  AdPlacements::shared().banner = {true, true, std::string(spotID)};
}

void NendModule::showNADView() {
  engine::trace("ad", {{"call", "NendModule::showNADView"}});
  AdPlacements::shared().banner.shown = true;
}

void NendModule::hideNADView() {
  engine::trace("ad", {{"call", "NendModule::hideNADView"}});
  AdPlacements::shared().banner.shown = false;
}
