/*
 * Owns the SDL objects that rendering needs and takes each frame from clearing to display. A
 * successful open sets one file-level pointer, which the other public calls test or rely on.
 * beginFrame aims the renderer at the canvas and sets the mapping from design units to pixels;
 * nodes then batch triangles through the render context, and endFrame flushes them and copies the
 * canvas to the window, if there is one. The canvas keeps its picture after that, so a screenshot
 * can still read it.
 */
#include "engine/render/GraphicsDevice.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <memory>

#include "engine/core/LargeBlocks.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/FontStore.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

struct Device {
  // The pixel sizes follow resize, so they match the canvas, and saveScreenshot relies on that.
  GraphicsOptions options;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // headless drawing surface
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* canvas = nullptr;
  std::unique_ptr<RenderContext> context;
};

Device* device = nullptr;

SDL_Texture* makeCanvas(SDL_Renderer* renderer, int width, int height) {
  SDL_Texture* canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  // Copying the canvas to the window replaces the pixels there, whatever alpha the drawing left in
  // it.
  if (canvas) SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
  return canvas;
}

}  // namespace

// While a device is open, a second call returns true and ignores its options.
bool GraphicsDevice::open(const GraphicsOptions& options, std::string* error) {
  if (device) return true;
  keepLargeBlocksOnTheirOwnPages();
  // SDL_ttf reports through SDL's own error string, so one lambda serves every step.
  auto fail = [error](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
  };
  // SDL picks its video driver during initialisation, so the hint has to come first.
  if (options.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("video");
  if (TTF_Init() != 0) return fail("fonts");
  IMG_Init(IMG_INIT_PNG);

  auto created = std::make_unique<Device>();
  created->options = options;
  if (options.headless) {
    created->surface = SDL_CreateRGBSurfaceWithFormat(0, options.widthPixels, options.heightPixels, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (!created->surface) return fail("surface");
    created->renderer = SDL_CreateSoftwareRenderer(created->surface);
  } else {
    created->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.widthPixels, options.heightPixels, SDL_WINDOW_RESIZABLE);
    if (!created->window) return fail("window");
    created->renderer = SDL_CreateRenderer(created->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                                                                    SDL_RENDERER_PRESENTVSYNC);
    // Without a suitable accelerated renderer the window falls back to software, and this second
    // request doesn't ask for vsync.
    if (!created->renderer) created->renderer = SDL_CreateRenderer(created->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!created->renderer) return fail("renderer");
  created->canvas = makeCanvas(created->renderer, options.widthPixels, options.heightPixels);
  if (!created->canvas) return fail("screen canvas");
  created->context = std::make_unique<RenderContext>(created->renderer);
  // Published only once every part exists, so isOpen stays false after a failed open.
  device = created.release();
  Screen::shared().setWindowPixels(options.widthPixels, options.heightPixels);
  return true;
}

// The order matters: textures and the canvas go before their renderer, the renderer before the
// window or surface it draws to, and fonts before TTF_Quit. The handles are copied out first
// because the Device that holds them is deleted before they are destroyed.
void GraphicsDevice::close() {
  if (!device) return;
  TextureStore::shared().purge();
  FontStore::shared().purge();
  // Textures still held elsewhere are freed with the renderer.
  SDL_Renderer* renderer = device->renderer;
  SDL_Window* window = device->window;
  SDL_Surface* surface = device->surface;
  SDL_DestroyTexture(device->canvas);
  delete device;
  device = nullptr;
  SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (surface) SDL_FreeSurface(surface);
  TTF_Quit();
  IMG_Quit();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GraphicsDevice::isOpen() { return device != nullptr; }
SDL_Renderer* GraphicsDevice::renderer() { return device ? device->renderer : nullptr; }
SDL_Window* GraphicsDevice::window() { return device ? device->window : nullptr; }
// Call only while the device is open: a reference has no null to return, unlike the two accessors
// above.
RenderContext& GraphicsDevice::context() { return *device->context; }

void GraphicsDevice::beginFrame() {
  if (!device) return;
  SDL_SetRenderTarget(device->renderer, device->canvas);
  SDL_SetRenderDrawColor(device->renderer, 0, 0, 0, 255);
  SDL_RenderClear(device->renderer);
  const Screen& screen = Screen::shared();
  const Rect viewport = screen.viewportPixels();
  // The counters cover one frame, from here until the next beginFrame.
  device->context->resetCounters();
  // Design (0,0) is the bottom-left of the viewport.
  device->context->setMapping(TargetMapping{screen.scale(), Vec2(viewport.origin.x, viewport.origin.y),
                                            static_cast<float>(screen.windowHeightPixels()),
                                            static_cast<float>(screen.windowWidthPixels())});
}

void GraphicsDevice::endFrame() {
  if (!device) return;
  // Pending triangles go to whatever target is current, so they must be sent before the target
  // changes.
  device->context->flush();
  SDL_SetRenderTarget(device->renderer, nullptr);
  // Headless, the frame is complete in the canvas and there is nothing to present.
  if (!device->window) return;
  SDL_RenderCopy(device->renderer, device->canvas, nullptr, nullptr);
  SDL_RenderPresent(device->renderer);
}

bool GraphicsDevice::saveTargetAsPng(SDL_Texture* target, int widthPixels, int heightPixels, const std::string& path) {
  if (!device) return false;
  SDL_Texture* previous = SDL_GetRenderTarget(device->renderer);
  // SDL reads pixels from the current target, so the requested one is bound for the read and the
  // previous one put back whether or not the save worked.
  SDL_SetRenderTarget(device->renderer, target);
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_ARGB8888);
  bool saved = false;
  if (pixels && SDL_RenderReadPixels(device->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                                     pixels->pitch) == 0) {
    saved = IMG_SavePNG(pixels, path.c_str()) == 0;
  }
  if (!saved) logLine("cannot save %s: %s", path.c_str(), SDL_GetError());
  if (pixels) SDL_FreeSurface(pixels);
  SDL_SetRenderTarget(device->renderer, previous);
  return saved;
}

bool GraphicsDevice::saveScreenshot(const std::string& path) {
  if (!device) return false;
  // Without this, triangles still in the batch would be missing from the picture.
  device->context->flush();
  return saveTargetAsPng(device->canvas, device->options.widthPixels, device->options.heightPixels, path);
}

void GraphicsDevice::resize(int widthPixels, int heightPixels) {
  if (!device || widthPixels <= 0 || heightPixels <= 0) return;
  if (widthPixels == device->options.widthPixels && heightPixels == device->options.heightPixels) return;
  // The new canvas is made before the old one is destroyed, so if that fails the device goes on
  // with its old canvas and sizes.
  SDL_Texture* canvas = makeCanvas(device->renderer, widthPixels, heightPixels);
  if (!canvas) return;
  SDL_DestroyTexture(device->canvas);
  device->canvas = canvas;
  device->options.widthPixels = widthPixels;
  device->options.heightPixels = heightPixels;
  Screen::shared().setWindowPixels(widthPixels, heightPixels);
}

}  // namespace engine
