#pragma once
// Images on the graphics device, and the cache that loads each file once.

#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefCounted.h"

struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Texture : public RefCounted {
 public:
  // Takes ownership of `handle`.
  Texture(SDL_Texture* handle, int widthPixels, int heightPixels);
  ~Texture() override;

  SDL_Texture* handle() const { return handle_; }
  int widthPixels() const { return width_; }
  int heightPixels() const { return height_; }
  Size size() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }

 private:
  SDL_Texture* handle_;
  int width_, height_;
};

class TextureStore {
 public:
  static TextureStore& shared();

  // Turns a file name into a path (the host installs the file locator's
  // search); the default takes names as they are.
  void setPathResolver(std::function<std::string(std::string_view)> resolver);
  std::string resolve(std::string_view name) const;

  ~TextureStore();

  // Null (with one log line) when the file is missing or not an image.
  Ref<Texture> load(std::string_view name);
  // Decodes these files on a thread of its own, in this order, while the
  // caller goes on (no graphics device needed yet): a later load() of one
  // of them only hands its pixels to the device. Decoding a large picture
  // takes longer than that upload by far.
  void decodeAhead(const std::vector<std::string>& names);
  // Waits until every picture asked for ahead is decoded.
  void finishDecoding();
  // Forgets every cached texture (the game purges caches between screens),
  // and the pictures decoded ahead that nobody loaded.
  void purge();
  std::size_t size() const { return textures_.size(); }

 private:
  // The pixels of a file decoded ahead, taken out; null when none were.
  SDL_Surface* takeDecoded(const std::string& path);
  void dropDecoded();

  std::function<std::string(std::string_view)> resolver_;
  std::unordered_map<std::string, Ref<Texture>> textures_;
  std::unordered_map<std::string, std::shared_future<SDL_Surface*>> decodedAhead_;
  std::vector<std::future<void>> decoders_;
};

}  // namespace engine
