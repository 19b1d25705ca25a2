#include "platform/DesktopActivity.h"

#include "engine/jni/JavaEnvironment.h"
#include "platform/ShareCallback.h"

namespace {

constexpr std::string_view kNetworkProperty = "cleavix.network";

bool isNetworkSetting(std::string_view value) { return value == "auto" || value == "on" || value == "off"; }

}  // namespace

std::string_view desktopActivityJar() { return CLEAVIX_ACTIVITY_JAR; }

engine::jni::JavaStartOptions desktopActivityStartOptions(const DesktopActivitySettings& settings) {
  engine::jni::JavaStartOptions options;
  options.classPath.emplace_back(desktopActivityJar());
  // Without a cap the machine's heap grows with every background and
  // foreground round trip (a quarter of the computer's memory is its
  // default ceiling) and is collected only when it nears that; the activity
  // needs a few megabytes. One collector thread is enough for it, too.
  // A heap that starts small: at the default start its young generation
  // takes a million frames of garbage to fill once, and every page of it
  // stays resident. The optimising compiler takes its working memory from
  // the C library in bursts of megabytes that its thread's heap keeps
  // afterwards; the activity's few calls run well enough on the quick
  // compiler alone.
  options.machineOptions = {"-Xmx" + std::to_string(kDesktopActivityHeapMegabytes) + "m",
                            "-Xms" + std::to_string(kDesktopActivityStartHeapMegabytes) + "m", "-XX:+UseSerialGC",
                            "-XX:TieredStopAtLevel=1"};
  options.systemProperties = {
      {"cleavix.dataDir", settings.dataDirectory},
      {std::string(kNetworkProperty), settings.network},
      {"cleavix.windowWidth", std::to_string(settings.windowWidthPixels)},
      {"cleavix.windowHeight", std::to_string(settings.windowHeightPixels)},
      {"cleavix.versionName", settings.versionName},
      {"cleavix.browserOpener", settings.browserOpener},
  };
  return options;
}

bool startDesktopActivity(const engine::jni::JavaStartOptions& options, std::string* error) {
  for (const auto& [name, value] : options.systemProperties) {
    if (name == kNetworkProperty && !isNetworkSetting(value)) {
      if (error) *error = "the network setting is \"" + value + "\"; it must be auto, on or off";
      return false;
    }
  }
  if (!engine::jni::startJavaVirtualMachine(options, error)) return false;
  bindShareCallback(engine::jni::currentJavaEnvironment());
  return true;
}
