#pragma once
// The desktop's Java side: the embedded Java virtual machine with the app's
// activity on its class path, told by system properties where to write and
// what to answer. The host starts it once, on the main thread, before the
// game first calls the bridge:
//
//   std::string error;
//   if (!startDesktopActivity(desktopActivityStartOptions(settings), &error))
//     engine::logLine("no Java activity: %s", error.c_str());  // bridge calls give neutral values
//
// The game runs without it too, with every bridge call neutral.

#include <string>
#include <string_view>

#include "engine/jni/JavaVirtualMachine.h"

struct DesktopActivitySettings {
  // Where the activity records notifications, shares, screens, the text
  // field, browser requests and the SDK stand-ins' calls, as JSON lines
  // (cleavix.dataDir); empty: it records nothing.
  std::string dataDirectory;
  // "auto" (the machine's network interfaces decide), "on" or "off"
  // (cleavix.network).
  std::string network = "auto";
  // The window in pixels, as getWindowWidth and getWindowHeight answer it
  // (cleavix.windowWidth, cleavix.windowHeight).
  int windowWidthPixels = 0;
  int windowHeightPixels = 0;
  // Empty: the build's version name (cleavix.versionName).
  std::string versionName;
  // The program that opens web pages; empty: xdg-open from PATH
  // (cleavix.browserOpener).
  std::string browserOpener;
};

// The activity's jar as the class path, and the settings as system
// properties. Callers may add machine options before starting.
// The ceiling of the machine's heap, and its size at the start.
inline constexpr int kDesktopActivityHeapMegabytes = 32;
inline constexpr int kDesktopActivityStartHeapMegabytes = 4;
engine::jni::JavaStartOptions desktopActivityStartOptions(const DesktopActivitySettings& settings);

// Starts the machine and binds the activity's share callback. False, with
// the reason, when the network setting is not one of the three, or the
// machine did not start.
bool startDesktopActivity(const engine::jni::JavaStartOptions& options, std::string* error);

// The jar that holds the activity, as the build made it.
std::string_view desktopActivityJar();
