#pragma once
// A PNG file read back for pixel checks (screenshots of real rendered
// frames).

#include <string>

struct SDL_Surface;

namespace test_support {

struct Pixel {
  int r = 0, g = 0, b = 0, a = 255;
};

class SavedPicture {
 public:
  explicit SavedPicture(const std::string& path);
  ~SavedPicture();
  SavedPicture(const SavedPicture&) = delete;
  SavedPicture& operator=(const SavedPicture&) = delete;

  bool valid() const { return pixels_ != nullptr; }
  int width() const;
  int height() const;
  // x from the left, y from the top, in pixels.
  Pixel at(int x, int y) const;

 private:
  SDL_Surface* pixels_ = nullptr;
};

bool near(Pixel a, Pixel b, int tolerance = 12);
std::string describe(Pixel pixel);

}  // namespace test_support
