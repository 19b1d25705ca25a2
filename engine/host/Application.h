#pragma once
// What the host calls on the game: once at launch, and each time the app
// leaves or returns to the foreground (a minimised window, or the input
// script's background/foreground lines).

namespace engine {

class Application {
 public:
  virtual ~Application() = default;
  // Before the graphics device opens (pixel format requests; nothing to do
  // on the desktop, where SDL picks a 32-bit surface).
  virtual void configureSurface() {}
  virtual bool onLaunch() = 0;
  virtual void onEnterBackground() {}
  virtual void onEnterForeground() {}
};

}  // namespace engine
