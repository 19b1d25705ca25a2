/*
 * Loads a picture into RGBA memory once and answers size and pixel queries from it; the object
 * owns the surface. If loading fails, it stays empty with size 0 × 0.
 */
#include "SavedPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

namespace test_support {

SavedPicture::SavedPicture(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return;
  pixels_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
}

SavedPicture::~SavedPicture() {
  if (pixels_) SDL_FreeSurface(pixels_);
}

int SavedPicture::width() const { return pixels_ ? pixels_->w : 0; }
int SavedPicture::height() const { return pixels_ ? pixels_->h : 0; }

Pixel SavedPicture::at(int x, int y) const {
  // Outside the picture the answer is the default pixel, opaque black.
  if (!pixels_ || x < 0 || y < 0 || x >= pixels_->w || y >= pixels_->h) return {};
  const auto* row = static_cast<const Uint8*>(pixels_->pixels) + y * pixels_->pitch;
  return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
}

bool near(Pixel a, Pixel b, int tolerance) {
  // Each channel has to be within the tolerance by itself; alpha is not compared.
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string describe(Pixel pixel) {
  return "(" + std::to_string(pixel.r) + "," + std::to_string(pixel.g) + "," + std::to_string(pixel.b) + ")";
}

}  // namespace test_support
