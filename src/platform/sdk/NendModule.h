#pragma once
// Desktop stand-in for the banner SDK's native bridge: a banner along the
// bottom edge. Each call is traced ({"event":"ad","call":...}).

#include <string_view>

class NendModule {
 public:
  // Creates the banner, shown.
  static void createNADViewBottom(std::string_view apiKey, std::string_view spotID);
  static void showNADView();
  static void hideNADView();
};
