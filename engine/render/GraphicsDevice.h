#pragma once
// The graphics device: SDL's renderer, drawing into a window or, headless,
// into a software surface. Every frame is first drawn into the screen
// canvas (an offscreen target of the window's size); a window then shows
// it, and a screenshot saves it. So the two modes share every line but the
// presenting of the frame.

#include <string>

#include "engine/core/Geometry.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;

namespace engine {

class RenderContext;

struct GraphicsOptions {
  bool headless = false;
  int widthPixels = 640;
  int heightPixels = 1136;
  // The window's title bar; the host names its app.
  std::string title;
};

class GraphicsDevice {
 public:
  // Opens SDL's video (dummy driver when headless), the renderer, TTF and
  // images. False with a reason when it can't.
  static bool open(const GraphicsOptions& options, std::string* error);
  static void close();
  static bool isOpen();

  static SDL_Renderer* renderer();
  static SDL_Window* window();
  static RenderContext& context();

  // Starts a frame in the screen canvas, cleared to the border colour.
  static void beginFrame();
  // Shows the frame in the window (nothing when headless).
  static void endFrame();
  // The last frame as a PNG file.
  static bool saveScreenshot(const std::string& path);

  // The window changed size: a new canvas, and the screen refits.
  static void resize(int widthPixels, int heightPixels);

  // Reads a render target's pixels into a new surface and writes a PNG.
  static bool saveTargetAsPng(SDL_Texture* target, int widthPixels, int heightPixels, const std::string& path);
};

}  // namespace engine
