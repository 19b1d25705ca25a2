/*
 * Drives an application frame by frame from launch to teardown and turns the outcome into an exit
 * status. run() prepares script, trace, seed, files and graphics in a fixed order, because later
 * steps build on earlier ones, then launches the application and hands over to loop(). Each pass
 * of loop() checks the reasons to stop, takes window events, plays the script's events for that
 * frame and only then runs the frame. Window events, script lines and the acted-out tracker trip
 * share one background flag, so they go through the same pair of enter functions.
 */
#include "DesktopHost.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AppNames.h"
#include "DataDirectoryLock.h"
#include "InputScript.h"
#include "ScriptPlayer.h"
#include "StopSignals.h"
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

// An empty file gives an empty string; nullopt is kept for a file that can't be opened. An empty
// script is therefore good and simply holds no events.
std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

class Host {
 public:
  Host(const HostOptions& options, std::unique_ptr<engine::Application> application, BeforeFrame beforeFrame)
      : options_(options), application_(std::move(application)), beforeFrame_(std::move(beforeFrame)) {}

  // The returns before loop() skip shutDown(): 2 for something the caller can correct (script,
  // trace file, busy data directory), 1 when graphics can't open. After the launch the status
  // comes from loop().
  int run() {
    catchStopSignals();
    if (!loadScript()) return 2;
    if (!options_.tracePath.empty() && !engine::openTraceFile(options_.tracePath)) {
      std::fprintf(stderr, "cleavix: cannot write the trace file %s\n", options_.tracePath.c_str());
      return 2;
    }
    // Set ahead of onLaunch(), so that random numbers drawn from the launch on follow the seed.
    if (options_.seed) engine::setFixedRandomSeed(*options_.seed);
    setUpFiles();
    const std::string& data = engine::FileLocator::shared().writableDirectory();
    // Needs setUpFiles() first, which settles the writable directory. It comes before the
    // application gets its first call, so a second run on the same directory ends without having
    // touched the application.
    if (lockDataDirectory(data) == DirectoryLock::InUse) {
      std::fprintf(stderr, "cleavix: the data directory %s is in use by another cleavix; end that one first\n",
                   data.c_str());
      return 2;
    }
    application_->configureSurface();
    std::string error;
    engine::GraphicsOptions graphics;
    graphics.headless = options_.headless;
    graphics.title = kWindowTitle;
    graphics.widthPixels = options_.windowWidth;
    graphics.heightPixels = options_.windowHeight;
    if (!engine::GraphicsDevice::open(graphics, &error)) {
      std::fprintf(stderr, "cleavix: %s\n", error.c_str());
      return 1;
    }
    // Installed before the launch, so that the application's first scene can appear in the trace
    // too.
    engine::SceneStack::shared().setSceneChangeObserver(
        [](engine::Scene& scene) { engine::trace("scene", {{"name", scene.getTraceName()}}); });
    application_->onLaunch();
    // On a phone the first launch hands over to the install tracker's browser
    // and shows its first scene when the player comes back. A window has no
    // such round trip, so it acts one out half a second later; headless runs
    // leave it to their script.
    // A run that opens a stage can't wait for a script line to bring the
    // player back: its script counts from the stage.
    if ((!options_.headless || options_.opensStage()) && !engine::SceneStack::shared().hasPendingChanges() &&
        !engine::SceneStack::shared().runningScene())
      returnFromTrackerAtFrame_ = engine::kFramesPerSecond / 2;
    // Set only when the launch left neither a running scene nor a pending one; otherwise the field
    // stays -1 and loop() acts nothing out.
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
    // A parse error stops the run before anything is opened, so a script with one bad line is
    // never played in part.
    if (!parsed.error.empty()) {
      std::fprintf(stderr, "cleavix: %s: %s\n", options_.scriptPath.c_str(), parsed.error.c_str());
      return false;
    }
    script_ = ScriptPlayer(std::move(parsed.events));
    return true;
  }

  void setUpFiles() {
    auto& files = engine::FileLocator::shared();
    files.setResourceRoot(options_.resourceDirectory.empty() ? std::string(CLEAVIX_DEFAULT_RESOURCE_DIR)
                                                             : options_.resourceDirectory);
    files.setApplicationFolder(kDataOrganisation, kDataApplication);
    if (!options_.dataDirectory.empty()) files.setWritableDirectory(options_.dataDirectory);
    // The resolver asks the FileLocator at each lookup rather than keeping a folder, so it follows
    // whatever roots are set at that time.
    engine::TextureStore::shared().setPathResolver(
        [](std::string_view name) { return engine::FileLocator::shared().fullPathFor(name); });
  }

  // Returns the exit status. The checks at the top come before any work for the frame: with
  // --frames 0 no frame runs at all. A stop signal gives 128 plus its number, the shell's
  // convention, so SIGTERM (15) ends with 143.
  int loop() {
    auto& frames = engine::FrameLoop::shared();
    const Uint64 ticksPerFrame = SDL_GetPerformanceFrequency() / engine::kFramesPerSecond;
    Uint64 nextFrameAt = SDL_GetPerformanceCounter();
    while (true) {
      if (options_.frames && frames.frame() >= *options_.frames) return 0;
      if (const int signal = stopSignal()) return 128 + signal;
      if (!pollWindowEvents()) return 0;
      // Fresh for each pass: feedScript() fills it, its being non-empty makes a headless frame
      // draw, and the files are saved once runFrame() has returned.
      std::vector<std::string> screenshots;
      engine::setTraceFrame(frames.frame());
      if (frames.frame() == returnFromTrackerAtFrame_) {
        enterBackground(true);
        enterForeground(true);
      }
      // Must stay ahead of feedScript(): when the callback reports that the stage opened on this
      // frame, the script is started here and can play its first lines in the same pass.
      if (beforeFrame_ && beforeFrame_(frames.frame())) script_.startAt(frames.frame());
      feedScript(frames.frame(), screenshots);
      frames.runFrame(!options_.headless || options_.drawEveryFrame || !screenshots.empty());
      for (const std::string& path : screenshots)
        if (!engine::GraphicsDevice::saveScreenshot(path)) std::fprintf(stderr, "cleavix: cannot save %s\n", path.c_str());
      // Asked after the screenshots are saved, so a frame that requests the exit still leaves its
      // pictures behind.
      if (auto status = frames.exitRequest()) return *status;
      if (!options_.headless) pace(nextFrameAt, ticksPerFrame);
    }
  }

  void feedScript(std::int64_t frame, std::vector<std::string>& screenshots) {
    // Without a stage to open, the script counts from frame 0. With one it stays unstarted until
    // beforeFrame_ returns true.
    if (!script_.started() && !options_.opensStage()) script_.startAt(0);
    script_.play(frame, [&](const ScriptEvent& event) {
      using Kind = ScriptEvent::Kind;
      // A script line is a deliberate event: it always reaches the app.
      if (event.kind == Kind::Background) enterBackground(true);
      if (event.kind == Kind::Foreground) enterForeground(true);
      // Only the path is noted, since the frame is yet to be drawn; loop() does the saving.
      if (event.kind == Kind::Screenshot) screenshots.push_back(event.path);
    });
  }

  // The window repeats and pairs its events loosely, so only a real change
  // of state reaches the app from there.
  void enterBackground(bool always = false) {
    // A second minimise event in a row stops here, while callers passing true get through whatever
    // the flag says. The flag is updated either way, so later window events compare against the
    // latest state.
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
    // Empties the queue before the frame runs, so several mouse moves may reach the finger in one
    // frame. A quit event returns at once and leaves the rest unread.
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_MOUSEBUTTONDOWN:
          if (event.button.button == SDL_BUTTON_LEFT) script_.finger().down(toDesign(event.button.x, event.button.y));
          break;
        case SDL_MOUSEMOTION:
          // Motion counts only while the left button is held; a hovering mouse has no counterpart
          // in touch input.
          if (event.motion.state & SDL_BUTTON_LMASK) script_.finger().move(toDesign(event.motion.x, event.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (event.button.button == SDL_BUTTON_LEFT) script_.finger().up(toDesign(event.button.x, event.button.y));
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
    // The option sizes stand in when there is no window to ask. For a window 640 points wide on a
    // canvas of 1280 pixels, sx is 2 and x = 100 becomes pixel 200 before the conversion to design
    // units. The max with 1 keeps a zero size from dividing.
    int windowWidth = options_.windowWidth, windowHeight = options_.windowHeight;
    if (SDL_Window* window = engine::GraphicsDevice::window()) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    const auto& screen = engine::Screen::shared();
    const float sx = static_cast<float>(screen.windowWidthPixels()) / std::max(1, windowWidth);
    const float sy = static_cast<float>(screen.windowHeightPixels()) / std::max(1, windowHeight);
    return screen.pixelsToDesign({x * sx, y * sy});
  }

  // Sleeps until a deadline that advances by one frame's ticks, not for a fixed time, so the work
  // done in a frame shortens its wait. With 1,000,000 ticks a second, being 10,000 ticks early
  // gives a delay of 10 ms. A lag of up to four frames is made good by running without delay; a
  // longer one moves the deadline to now.
  static void pace(Uint64& nextFrameAt, Uint64 ticksPerFrame) {
    nextFrameAt += ticksPerFrame;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now < nextFrameAt) {
      SDL_Delay(static_cast<Uint32>((nextFrameAt - now) * 1000 / SDL_GetPerformanceFrequency()));
    } else if (now - nextFrameAt > 4 * ticksPerFrame) {
      nextFrameAt = now;  // fell behind: don't try to catch up in a burst
    }
  }

  // Scenes, actions, scheduled work and touch handlers are dropped while the graphics device and
  // the trace are still open, and SDL itself goes last. The application object outlives all this,
  // as Host still owns it.
  void shutDown() {
    engine::SceneStack::shared().clear();
    engine::ActionRunner::shared().clear();
    engine::FrameScheduler::shared().clear();
    engine::TouchDispatcher::shared().clear();
    engine::GraphicsDevice::close();
    engine::closeTraceFile();
    SDL_Quit();
  }

  // A reference, not a copy: the caller's options must live as long as the Host.
  const HostOptions& options_;
  std::unique_ptr<engine::Application> application_;
  BeforeFrame beforeFrame_;
  ScriptPlayer script_;
  bool inBackground_ = false;
  std::int64_t returnFromTrackerAtFrame_ = -1;
};

}  // namespace

int runDesktopHost(const HostOptions& options, std::unique_ptr<engine::Application> application,
                   BeforeFrame beforeFrame) {
  // SDL picks its audio driver when audio starts, so the variable has to be set before the
  // application launches. The 1 overrides a value already in the environment.
  if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 1);
  Host host(options, std::move(application), std::move(beforeFrame));
  return host.run();
}

}  // namespace host
