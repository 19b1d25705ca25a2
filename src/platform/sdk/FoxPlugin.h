#pragma once
// Desktop stand-in for the install-tracking SDK's native bridge. It obtains
// the app's context from the activity and hands the calls to the SDK's Java
// half (here a stand-in that records them and sends nothing). Each call is
// traced.

#include <string_view>

class FoxPlugin {
 public:
  static void sendConversion(std::string_view url);
  static void sendStartSession();
};
