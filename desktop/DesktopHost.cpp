#include "DesktopHost.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "InputScript.h"
#include "engine/core/ActionRunner.h"
#include "engine/core/FrameScheduler.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/files/FileLocator.h"
#include "engine/host/FrameLoop.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"

namespace host {
namespace {

// One finger: the script's or the mouse's.
class Finger {
 public:
  void down(engine::Vec2 at) {
    if (pressed_) up(at);
    pressed_ = true;
    touch_ = engine::Touch{0, at, at, at};
    engine::TouchDispatcher::shared().dispatch(engine::TouchPhase::Began, touch_);
  }
  void move(engine::Vec2 at) {
    if (!pressed_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = at;
    engine::TouchDispatcher::shared().dispatch(engine::TouchPhase::Moved, touch_);
  }
  void up(engine::Vec2 at) {
    if (!pressed_) return;
    pressed_ = false;
    touch_.previousLocation = touch_.location;
    touch_.location = at;
    engine::TouchDispatcher::shared().dispatch(engine::TouchPhase::Ended, touch_);
  }

 private:
  bool pressed_ = false;
  engine::Touch touch_;
};

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

class Host {
 public:
  Host(const HostOptions& options, std::unique_ptr<engine::Application> application)
      : options_(options), application_(std::move(application)) {}

  int run() {
    if (!loadScript()) return 2;
    if (!options_.tracePath.empty() && !engine::openTraceFile(options_.tracePath)) {
      std::fprintf(stderr, "cleavix: cannot write the trace file %s\n", options_.tracePath.c_str());
      return 2;
    }
    if (options_.seed) engine::setFixedRandomSeed(*options_.seed);
    setUpFiles();
    application_->configureSurface();
    std::string error;
    engine::GraphicsOptions graphics;
    graphics.headless = options_.headless;
    graphics.widthPixels = options_.windowWidth;
    graphics.heightPixels = options_.windowHeight;
    if (!engine::GraphicsDevice::open(graphics, &error)) {
      std::fprintf(stderr, "cleavix: %s\n", error.c_str());
      return 1;
    }
    engine::SceneStack::shared().setSceneChangeObserver(
        [](engine::Scene& scene) { engine::trace("scene", {{"name", scene.getTraceName()}}); });
    application_->onLaunch();
    // On a phone the first launch hands over to the install tracker's browser
    // and shows its first scene when the player comes back. A window has no
    // such round trip, so it acts one out half a second later; headless runs
    // leave it to their script.
    if (!options_.headless && !engine::SceneStack::shared().hasPendingChanges() &&
        !engine::SceneStack::shared().runningScene())
      returnFromTrackerAtFrame_ = engine::kFramesPerSecond / 2;
    const int status = loop();
    shutDown();
    return status;
  }

 private:
  bool loadScript() {
    if (options_.scriptPath.empty()) return true;
    const auto text = readWholeFile(options_.scriptPath);
    if (!text) {
      std::fprintf(stderr, "cleavix: cannot read the script %s\n", options_.scriptPath.c_str());
      return false;
    }
    ParsedScript parsed = parseInputScript(*text);
    if (!parsed.error.empty()) {
      std::fprintf(stderr, "cleavix: %s: %s\n", options_.scriptPath.c_str(), parsed.error.c_str());
      return false;
    }
    script_ = std::move(parsed.events);
    return true;
  }

  void setUpFiles() {
    auto& files = engine::FileLocator::shared();
    files.setResourceRoot(options_.resourceDirectory.empty() ? std::string(CLEAVIX_DEFAULT_RESOURCE_DIR)
                                                             : options_.resourceDirectory);
    if (!options_.dataDirectory.empty()) files.setWritableDirectory(options_.dataDirectory);
    engine::TextureStore::shared().setPathResolver(
        [](std::string_view name) { return engine::FileLocator::shared().fullPathFor(name); });
  }

  int loop() {
    auto& frames = engine::FrameLoop::shared();
    const Uint64 ticksPerFrame = SDL_GetPerformanceFrequency() / engine::kFramesPerSecond;
    Uint64 nextFrameAt = SDL_GetPerformanceCounter();
    while (true) {
      if (options_.frames && frames.frame() >= *options_.frames) return 0;
      if (!pollWindowEvents()) return 0;
      std::vector<std::string> screenshots;
      engine::setTraceFrame(frames.frame());
      if (frames.frame() == returnFromTrackerAtFrame_) {
        enterBackground(true);
        enterForeground(true);
      }
      feedScript(frames.frame(), screenshots);
      frames.runFrame(!options_.headless || options_.drawEveryFrame || !screenshots.empty());
      for (const std::string& path : screenshots)
        if (!engine::GraphicsDevice::saveScreenshot(path)) std::fprintf(stderr, "cleavix: cannot save %s\n", path.c_str());
      if (auto status = frames.exitRequest()) return *status;
      if (!options_.headless) pace(nextFrameAt, ticksPerFrame);
    }
  }

  void feedScript(std::int64_t frame, std::vector<std::string>& screenshots) {
    while (nextEvent_ < script_.size() && script_[nextEvent_].frame <= frame) {
      const ScriptEvent& event = script_[nextEvent_++];
      using Kind = ScriptEvent::Kind;
      switch (event.kind) {
        case Kind::Down: finger_.down(event.location); break;
        case Kind::Move: finger_.move(event.location); break;
        case Kind::Up: finger_.up(event.location); break;
        // A script line is a deliberate event: it always reaches the app.
        case Kind::Background: enterBackground(true); break;
        case Kind::Foreground: enterForeground(true); break;
        case Kind::Screenshot: screenshots.push_back(event.path); break;
      }
    }
  }

  // The window repeats and pairs its events loosely, so only a real change
  // of state reaches the app from there.
  void enterBackground(bool always = false) {
    if (inBackground_ && !always) return;
    inBackground_ = true;
    engine::trace("lifecycle", {{"state", "background"}});
    application_->onEnterBackground();
  }

  void enterForeground(bool always = false) {
    if (!inBackground_ && !always) return;
    inBackground_ = false;
    engine::trace("lifecycle", {{"state", "foreground"}});
    application_->onEnterForeground();
  }

  // False when the window was closed.
  bool pollWindowEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_MOUSEBUTTONDOWN:
          if (event.button.button == SDL_BUTTON_LEFT) finger_.down(toDesign(event.button.x, event.button.y));
          break;
        case SDL_MOUSEMOTION:
          if (event.motion.state & SDL_BUTTON_LMASK) finger_.move(toDesign(event.motion.x, event.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (event.button.button == SDL_BUTTON_LEFT) finger_.up(toDesign(event.button.x, event.button.y));
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) enterBackground();
          else if (event.window.event == SDL_WINDOWEVENT_RESTORED) enterForeground();
          else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            engine::GraphicsDevice::resize(event.window.data1, event.window.data2);
          break;
        default: break;
      }
    }
    return true;
  }

  // Mouse coordinates are in window points; the canvas may be larger on
  // high-density displays.
  engine::Vec2 toDesign(int x, int y) const {
    int windowWidth = options_.windowWidth, windowHeight = options_.windowHeight;
    if (SDL_Window* window = engine::GraphicsDevice::window()) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    const auto& screen = engine::Screen::shared();
    const float sx = static_cast<float>(screen.windowWidthPixels()) / std::max(1, windowWidth);
    const float sy = static_cast<float>(screen.windowHeightPixels()) / std::max(1, windowHeight);
    return screen.pixelsToDesign({x * sx, y * sy});
  }

  static void pace(Uint64& nextFrameAt, Uint64 ticksPerFrame) {
    nextFrameAt += ticksPerFrame;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now < nextFrameAt) {
      SDL_Delay(static_cast<Uint32>((nextFrameAt - now) * 1000 / SDL_GetPerformanceFrequency()));
    } else if (now - nextFrameAt > 4 * ticksPerFrame) {
      nextFrameAt = now;  // fell behind: don't try to catch up in a burst
    }
  }

  void shutDown() {
    engine::SceneStack::shared().clear();
    engine::ActionRunner::shared().clear();
    engine::FrameScheduler::shared().clear();
    engine::TouchDispatcher::shared().clear();
    engine::GraphicsDevice::close();
    engine::closeTraceFile();
    SDL_Quit();
  }

  const HostOptions& options_;
  std::unique_ptr<engine::Application> application_;
  std::vector<ScriptEvent> script_;
  std::size_t nextEvent_ = 0;
  Finger finger_;
  bool inBackground_ = false;
  std::int64_t returnFromTrackerAtFrame_ = -1;
};

}  // namespace

int runDesktopHost(const HostOptions& options, std::unique_ptr<engine::Application> application) {
  if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 1);
  Host host(options, std::move(application));
  return host.run();
}

}  // namespace host
