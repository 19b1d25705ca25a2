#pragma once
// The game's calls to the app's Java activity for the browser, the share
// dialog's text field, Twitter and Facebook sharing, the window size, the
// network state and the app version.
//
// Every call looks its Java method up again; when the activity lacks it the
// call does nothing and answers its neutral value (0, false or ""). Main
// thread only.

#include <string>
#include <string_view>

class NativeLauncher {
 public:
  // Opens the page in the browser; only absolute http and https addresses
  // are handed on, anything else is ignored with a log line.
  static void launchBrowser(std::string_view url);

  // Creates the share text field at the given rectangle (design units, y
  // upwards); the activity receives y measured from the window's top edge.
  static void initTextField(float x, float y, float width, float height, std::string_view text);
  static void setTextFieldString(std::string_view text);
  static void setTextFieldVisible(bool visible);
  // What the user typed; never fails, "" without an activity.
  static std::string getTextFieldString();
  static void deleteKeyboard();

  static void sendTweet(std::string_view text, std::string_view imagePath);
  static void onShareFacebook(std::string_view text, std::string_view imagePath);

  // The activity window's size in pixels; 0 without an activity.
  static float getWindowWidth();
  static float getWindowHeight();

  // True only when the activity answers a Java true.
  static bool checkNetworkStatus();

  // The app's version name, such as "1.2.0"; "" without an activity.
  static std::string getVersionNo();
};
