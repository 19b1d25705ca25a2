#pragma once
// Desktop stand-in for the interstitial SDK's native bridge: a full-screen
// placeholder for two seconds when a created spot is shown. Each call is
// traced.

#include <string_view>
#include <vector>

class NendInterstitialModule {
 public:
  static void createNADInterstitial(std::string_view apiKey, std::string_view spotID);
  // Ignored on this platform, as on the phone.
  static void setSupportedOrientations(const std::vector<int>& orientations);
  // Shows nothing for a spot that was never created.
  static void showNADInterstitialView(std::string_view spotID);
};
