#include "GameHost.h"

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "StaticDocumentServer.h"
#include "StopSignals.h"
#include "app/DesignResolution.h"
#include "app/GameApplication.h"
#include "app/LoadVersionScene.h"
#include "data/ApiAccessor.h"
#include "engine/audio/MixerSoundBackend.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Trace.h"
#include "engine/host/FrameLoop.h"
#include "engine/jni/JavaEnvironment.h"
#include "engine/files/FileLocator.h"
#include "engine/net/WebFetcher.h"
#include "engine/render/Texture.h"
#include "platform/DesktopActivity.h"
#include "platform/sdk/AdPlaceholderLayer.h"

namespace host {
namespace {

// A headless run waits for the game's downloads in the frame that asked for
// them, so that what happens at which frame does not depend on the speed of
// the network (the fetcher's time-outs bound the wait, a stop signal ends it).
void waitForDownloads() {
  while (ApiAccessor::requestsInFlight() > 0 && !stopSignal()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine::main_thread::drain();
  }
}

// A window's frames should follow each other every 16.7 ms: a frame that
// took longer than two goes into the trace with its time, so that a run
// shows where it stalled.
class LongFrameTracer {
 public:
  void operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (last_) {
      const double milliseconds = std::chrono::duration<double, std::milli>(now - *last_).count();
      if (milliseconds > 2 * 1000.0 / 60) engine::trace("long-frame", {{"ms", milliseconds}});
    }
    last_ = now;
  }

 private:
  std::optional<std::chrono::steady_clock::time_point> last_;
};

class HostedGame : public engine::Application {
 public:
  explicit HostedGame(const HostOptions& options) : options_(options) {}

  ~HostedGame() override {
    if (javaStart_.valid()) javaStart_.wait();
    // Requests in flight must not outlive the server they talk to.
    engine::WebFetcher::shared().shutdown();
    server_.stop();
  }

  // The Java machine takes tens of milliseconds to start: it starts on a
  // thread of its own while the host opens its window, the splash picture
  // is decoded on another and a window's sound library loads on a third;
  // the launch waits for it before the first bridge call.
  void configureSurface() override {
    javaStart_ = std::async(std::launch::async, startJava, javaSettings());
    if (!options_.headless) mixerLoad_ = std::async(std::launch::async, engine::MixerSoundBackend::loadLibrary);
    const engine::Size design = designSizeForScreen(options_.windowWidth, options_.windowHeight);
    engine::TextureStore::shared().decodeAhead({LoadVersionScene::splashFor(design.width)});
  }

  bool onLaunch() override {
    startActivity();
    if (options_.headless) {
      engine::SoundPlayer::shared().useSilentBackend();
    } else if (!engine::SoundPlayer::shared().useMixerBackend()) {
      engine::logLine("audio: no sound device, playing silently");
    }
    ApiAccessor::setBaseUrl(masterDataUrl());
    if (options_.headless) engine::FrameLoop::shared().addFrameTask(waitForDownloads);
    else engine::FrameLoop::shared().addFrameTask(LongFrameTracer());
    return game_.onLaunch();
  }
  void onEnterBackground() override { game_.onEnterBackground(); }
  void onEnterForeground() override { game_.onEnterForeground(); }

 private:
  DesktopActivitySettings javaSettings() const {
    DesktopActivitySettings java;
    java.dataDirectory = engine::FileLocator::shared().writableDirectory();
    java.network = options_.network;
    java.windowWidthPixels = options_.windowWidth;
    java.windowHeightPixels = options_.windowHeight;
    return java;
  }

  // Empty when the machine runs, else why not. The starting thread lets go
  // of the machine when done; later calls attach their own thread.
  static std::string startJava(DesktopActivitySettings java) {
    std::string error;
    if (startDesktopActivity(desktopActivityStartOptions(java), &error)) {
      if (JavaVM* machine = engine::jni::javaVirtualMachine()) machine->DetachCurrentThread();
    } else if (error.empty()) {
      error = "the machine did not start";
    }
    return error;
  }

  void startActivity() {
    if (!javaStart_.valid()) configureSurface();
    if (const std::string error = javaStart_.get(); !error.empty()) engine::logLine("java: %s", error.c_str());
    showAdPlaceholders();
  }

  std::string masterDataUrl() {
    if (!options_.masterUrl.empty()) return options_.masterUrl;
    std::string error;
    if (!server_.start(CLEAVIX_DEFAULT_MASTERDATA_DIR, 0, &error)) {
      engine::logLine("master data: %s", error.c_str());
      return "http://127.0.0.1:1";  // nothing listens: the failure path
    }
    return server_.baseUrl();
  }

  const HostOptions& options_;
  std::future<std::string> javaStart_;
  std::future<void> mixerLoad_;  // waits, if still loading, when destroyed
  StaticDocumentServer server_;
  GameApplication game_;
};

}  // namespace

std::unique_ptr<engine::Application> createGameApplication(const HostOptions& options) {
  return std::make_unique<HostedGame>(options);
}

}  // namespace host
