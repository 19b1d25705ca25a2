#pragma once
// Images on the graphics device, and the cache that loads each file once.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Geometry.h"
#include "engine/core/RefCounted.h"

struct SDL_Texture;
struct SDL_Renderer;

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

  // Null (with one log line) when the file is missing or not an image.
  Ref<Texture> load(std::string_view name);
  // Forgets every cached texture (the game purges caches between screens).
  void purge();
  std::size_t size() const { return textures_.size(); }

 private:
  std::function<std::string(std::string_view)> resolver_;
  std::unordered_map<std::string, Ref<Texture>> textures_;
};

}  // namespace engine
