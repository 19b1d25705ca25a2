// Pictures decoded ahead on a thread of their own: a later load hands the
// decoded pixels to the graphics device without reading the file again.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The assertion on the surface only leaves this helper when it fails; the calling SetUp goes on.
void writePicture(const fs::path& path, int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(surface);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 120, 40, 255));
  EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(surface);
}

// Gives each test an open headless graphics device and a folder holding one 320x480 picture. The
// texture store is shared by the whole process, so TearDown empties it and takes back the
// resolver, which holds a pointer to this fixture.
class TextureStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(GraphicsDevice::open({.headless = true, .widthPixels = 64, .heightPixels = 64}, &error)) << error;
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    folder_ = fs::temp_directory_path() /
              ("cleavix-textures-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    writePicture(folder_ / "splash.png", 320, 480);
    TextureStore::shared().setPathResolver([this](std::string_view name) {
      const fs::path path = folder_ / std::string(name);
      // The splash picture resolves to its path even after its file is deleted. Otherwise a later
      // load would fail at the name and would not show whether the decoded pixels were kept. Other
      // missing names resolve to an empty string.
      return fs::exists(path) || name == "splash.png" ? path.string() : std::string();
    });
  }
  void TearDown() override {
    // The textures are dropped while the graphics device is still open.
    TextureStore::shared().purge();
    TextureStore::shared().setPathResolver(nullptr);
    GraphicsDevice::close();
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(TextureStoreTest, APictureDecodedAheadNeedsNoFileWhenItIsLoaded) {
  TextureStore::shared().decodeAhead({"splash.png"});
  // Decoding runs on another thread, so it has to be finished before the file is deleted, or the
  // decoder might find nothing to read.
  TextureStore::shared().finishDecoding();
  fs::remove(folder_ / "splash.png");
  const Ref<Texture> texture = TextureStore::shared().load("splash.png");
  ASSERT_TRUE(texture) << "decoded before the file went";
  EXPECT_EQ(texture->widthPixels(), 320);
  EXPECT_EQ(texture->heightPixels(), 480);
  EXPECT_EQ(TextureStore::shared().load("splash.png"), texture) << "kept like any loaded texture";
}

TEST_F(TextureStoreTest, PicturesDecodedAheadThatNobodyLoadedGoWithThePurge) {
  TextureStore::shared().decodeAhead({"splash.png"});
  TextureStore::shared().finishDecoding();
  fs::remove(folder_ / "splash.png");
  TextureStore::shared().purge();
  EXPECT_FALSE(TextureStore::shared().load("splash.png")) << "the file is gone and its pixels were dropped";
}

TEST_F(TextureStoreTest, AFileThatIsNoPictureLoadsAsNothingAheadOrNot) {
  { std::ofstream(folder_ / "broken.png") << "not a picture"; }
  // Nothing waits for the decoder here, so the loads must give nothing whether or not the decoding
  // has ended by then.
  TextureStore::shared().decodeAhead({"broken.png", "missing.png"});
  EXPECT_FALSE(TextureStore::shared().load("broken.png"));
  EXPECT_FALSE(TextureStore::shared().load("missing.png"));
}

}  // namespace
}  // namespace engine
