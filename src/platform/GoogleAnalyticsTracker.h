#pragma once
// Analytics screen views, recorded through the app's Java activity. Names
// sent: "ChooseStageScene", "ReviewStageScene" and "ステージ" followed by the
// stage number.

#include <string_view>

class GoogleAnalyticsTracker {
 public:
  static void sendScreen(std::string_view name);
};

// The bridge call itself; does nothing when the activity lacks the method.
void sendScreenJNI(std::string_view name);
