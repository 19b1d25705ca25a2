/*
 * Keeps the list of created interstitial spots and shows a full-screen placeholder for a spot
 * found in it. Creating must therefore come before showing; an unknown spot leaves only a trace
 * with `shown` false.
 */
#include "platform/sdk/NendInterstitialModule.h"

#include <algorithm>

#include "engine/core/Trace.h"
#include "platform/sdk/AdPlacements.h"

void NendInterstitialModule::createNADInterstitial(std::string_view, std::string_view spotID) {
  engine::trace("ad", {{"call", "NendInterstitialModule::createNADInterstitial"}, {"spot", spotID}});
  auto& spots = AdPlacements::shared().interstitialSpots;
  // Creating the same spot twice keeps one entry.
  if (std::find(spots.begin(), spots.end(), spotID) == spots.end()) spots.emplace_back(spotID);
}

void NendInterstitialModule::setSupportedOrientations(const std::vector<int>& orientations) {
  engine::trace("ad", {{"call", "NendInterstitialModule::setSupportedOrientations"},
                       {"count", static_cast<int>(orientations.size())}});
}

void NendInterstitialModule::showNADInterstitialView(std::string_view spotID) {
  auto& placements = AdPlacements::shared();
  const auto& spots = placements.interstitialSpots;
  const bool created = std::find(spots.begin(), spots.end(), spotID) != spots.end();
  engine::trace("ad", {{"call", "NendInterstitialModule::showNADInterstitialView"}, {"spot", spotID}, {"shown", created}});
  // Replaces a full-screen ad already up and starts a new countdown. The empty callback means
  // nothing runs when it closes.
  if (created) placements.fullScreen = FullScreenPlacement{"interstitial " + std::string(spotID), AdPlacements::kFullScreenFrames, {}};
}
