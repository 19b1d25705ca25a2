#pragma once
// The running scene drawn headless and read back: a graphics device for
// the length of a test, and the pixels of a saved frame by design point.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/host/FrameLoop.h"
#include "engine/render/GraphicsDevice.h"

namespace game_test {

class HeadlessDevice {
 public:
  HeadlessDevice(int widthPixels, int heightPixels) {
    std::string error;
    opened_ = engine::GraphicsDevice::open(
        {.headless = true, .widthPixels = widthPixels, .heightPixels = heightPixels}, &error);
    EXPECT_TRUE(opened_) << error;
  }
  ~HeadlessDevice() {
    if (opened_) engine::GraphicsDevice::close();
  }
  HeadlessDevice(const HeadlessDevice&) = delete;
  HeadlessDevice& operator=(const HeadlessDevice&) = delete;
  bool isOpen() const { return opened_; }

 private:
  bool opened_ = false;
};

class StageFrame {
 public:
  // Draws the current frame, saves it at `path` and reads it back; nothing
  // when any step fails.
  static std::optional<StageFrame> draw(const std::string& path) {
    engine::FrameLoop::shared().drawFrame();
    if (!engine::GraphicsDevice::saveScreenshot(path)) return std::nullopt;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!surface) return std::nullopt;
    StageFrame frame;
    frame.width_ = surface->w;
    frame.height_ = surface->h;
    frame.pixels_.resize(static_cast<std::size_t>(surface->w) * surface->h * 4);
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
      std::copy(row, row + surface->w * 4, frame.pixels_.begin() + static_cast<std::ptrdiff_t>(y) * surface->w * 4);
    }
    SDL_FreeSurface(surface);
    return frame;
  }

  engine::Color3 at(engine::Vec2 design) const {
    const engine::Vec2 pixel = engine::Screen::shared().designToPixels(design);
    const int x = std::clamp(static_cast<int>(pixel.x), 0, width_ - 1);
    const int y = std::clamp(static_cast<int>(pixel.y), 0, height_ - 1);
    const std::uint8_t* rgba = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {rgba[0], rgba[1], rgba[2]};
  }

 private:
  std::vector<std::uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

}  // namespace game_test
