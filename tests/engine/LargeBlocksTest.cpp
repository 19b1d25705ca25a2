// A long run loads and drops large pictures screen after screen: their
// pixels must go back to the system each time, not stay in the allocator's
// heaps.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Bytes the allocator holds in its heaps, in use or not (blocks on pages of
// their own are not counted).
std::size_t heapBytes() { return mallinfo2().arena; }

TEST(LargeBlocksTest, APicturesPixelsGoBackToTheSystemWhenThePictureIsDropped) {
  std::string error;
  ASSERT_TRUE(GraphicsDevice::open({.headless = true, .widthPixels = 64, .heightPixels = 64}, &error)) << error;
  const fs::path picture = fs::temp_directory_path() / ("large-blocks-" + std::to_string(::getpid()) + ".png");
  {
    // A screen's background: 960 × 1704, 6.5 MB of pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 1704, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 90, 140, 200, 255));
    ASSERT_EQ(IMG_SavePNG(surface, picture.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
  }
  auto loadAndDrop = [&](bool decodeAhead) {
    if (decodeAhead) TextureStore::shared().decodeAhead({picture.string()});
    ASSERT_TRUE(TextureStore::shared().load(picture.string()));
    TextureStore::shared().purge();
  };
  loadAndDrop(false);
  const std::size_t before = heapBytes();
  for (int screen = 0; screen < 4; ++screen) loadAndDrop(screen % 2 == 1);
  EXPECT_LT(heapBytes(), before + (1u << 20)) << "the heaps grew from " << before << " bytes";
  fs::remove(picture);
  GraphicsDevice::close();
}

}  // namespace
}  // namespace engine
