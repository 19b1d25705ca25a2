#include "GameHost.h"

#include <chrono>
#include <string>
#include <thread>

#include "StaticDocumentServer.h"
#include "StopSignals.h"
#include "app/GameApplication.h"
#include "data/ApiAccessor.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/host/FrameLoop.h"
#include "engine/files/FileLocator.h"
#include "engine/net/WebFetcher.h"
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

class HostedGame : public engine::Application {
 public:
  explicit HostedGame(const HostOptions& options) : options_(options) {}

  ~HostedGame() override {
    // Requests in flight must not outlive the server they talk to.
    engine::WebFetcher::shared().shutdown();
    server_.stop();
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
    return game_.onLaunch();
  }
  void onEnterBackground() override { game_.onEnterBackground(); }
  void onEnterForeground() override { game_.onEnterForeground(); }

 private:
  void startActivity() {
    DesktopActivitySettings java;
    java.dataDirectory = engine::FileLocator::shared().writableDirectory();
    java.network = options_.network;
    java.windowWidthPixels = options_.windowWidth;
    java.windowHeightPixels = options_.windowHeight;
    std::string error;
    if (!startDesktopActivity(desktopActivityStartOptions(java), &error)) engine::logLine("java: %s", error.c_str());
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
  StaticDocumentServer server_;
  GameApplication game_;
};

}  // namespace

std::unique_ptr<engine::Application> createGameApplication(const HostOptions& options) {
  return std::make_unique<HostedGame>(options);
}

}  // namespace host
