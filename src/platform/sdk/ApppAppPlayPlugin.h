#pragma once
// Desktop stand-in for the promotion-wall SDK's native bridge. Like the
// SDK, it obtains the app's context from the named activity class's
// getContext() and hands it, with the second key, to the SDK's Java half
// (here a stand-in that records the opening); the wall then shows as a
// full-screen placeholder for two seconds. Each call is traced.

#include <functional>
#include <string_view>

class ApppAppPlayPlugin {
 public:
  // `activityClass` in dotted form; `onClose` runs when the wall closes.
  // Nothing is shown when the class has no getContext().
  static void show(std::string_view activityClass, std::string_view firstKey, std::string_view secondKey,
                   std::string_view orientation, bool closeButton, std::function<void()> onClose);
};
