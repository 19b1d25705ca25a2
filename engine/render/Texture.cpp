/*
 * Turns image files into SDL textures and caches them by resolved path. Files may be decoded ahead
 * on another thread into surfaces, which wait as futures until a load takes them and uploads them
 * to the renderer. The maps have no lock and the decoding thread works only on its own list of
 * paths and promises, so the store's methods must all be called from one thread.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

Texture::Texture(SDL_Texture* handle, int widthPixels, int heightPixels)
    : handle_(handle), width_(widthPixels), height_(heightPixels) {}

Texture::~Texture() {
  // Closing an SDL renderer frees its textures, so a texture that outlives the device must not
  // destroy its handle again.
  if (handle_ && GraphicsDevice::isOpen()) SDL_DestroyTexture(handle_);
}

TextureStore& TextureStore::shared() {
  static TextureStore store;
  return store;
}

void TextureStore::setPathResolver(std::function<std::string(std::string_view)> resolver) {
  resolver_ = std::move(resolver);
}

std::string TextureStore::resolve(std::string_view name) const {
  if (resolver_) return resolver_(name);
  return std::string(name);
}

Ref<Texture> TextureStore::load(std::string_view name) {
  const std::string path = resolve(name);
  // Names that resolve to the same path share one texture. Failures aren't stored, so a later call
  // tries the file again.
  if (auto found = textures_.find(path); found != textures_.end()) return found->second;
  SDL_Renderer* renderer = GraphicsDevice::renderer();
  if (!renderer) {
    logLine("texture %.*s: no graphics device is open", static_cast<int>(name.size()), name.data());
    return nullptr;
  }
  SDL_Texture* handle = nullptr;
  if (SDL_Surface* pixels = takeDecoded(path)) {
    handle = SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_FreeSurface(pixels);
  }
  // Reached when the file wasn't decoded ahead, or when its decoding or upload gave nothing.
  if (!handle && !path.empty()) handle = IMG_LoadTexture(renderer, path.c_str());
  if (!handle) {
    logLine("texture %.*s: cannot load (%s)", static_cast<int>(name.size()), name.data(),
            path.empty() ? "file not found" : IMG_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
  int width = 0, height = 0;
  SDL_QueryTexture(handle, nullptr, nullptr, &width, &height);
  Ref<Texture> texture = make<Texture>(handle, width, height);
  textures_.emplace(path, texture);
  return texture;
}

TextureStore::~TextureStore() { dropDecoded(); }

void TextureStore::decodeAhead(const std::vector<std::string>& names) {
  // The decoder's set-up is not safe from two threads: it is done here.
  IMG_Init(IMG_INIT_PNG);
  std::vector<std::pair<std::string, std::promise<SDL_Surface*>>> work;
  for (const std::string& name : names) {
    std::string path = resolve(name);
    // Skips files already cached or under way, including a name repeated within this list.
    if (path.empty() || textures_.count(path) || decodedAhead_.count(path)) continue;
    work.emplace_back(path, std::promise<SDL_Surface*>());
    decodedAhead_.emplace(std::move(path), work.back().second.get_future().share());
  }
  if (work.empty()) return;
  // Drops the threads that have finished, so the list doesn't grow with each call.
  std::erase_if(decoders_, [](const std::future<void>& decoder) {
    return decoder.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  // The future must be kept: one from std::async waits in its destructor, which would block the
  // caller right here.
  decoders_.push_back(std::async(std::launch::async, [work = std::move(work)]() mutable {
    for (auto& [path, pixels] : work) pixels.set_value(IMG_Load(path.c_str()));
  }));
}

void TextureStore::finishDecoding() {
  for (std::future<void>& decoder : decoders_) decoder.wait();
}

SDL_Surface* TextureStore::takeDecoded(const std::string& path) {
  auto found = decodedAhead_.find(path);
  if (found == decodedAhead_.end()) return nullptr;
  // Waits if this picture is still being decoded. The surface then belongs to the caller, and the
  // entry goes so that it can't be freed twice.
  SDL_Surface* pixels = found->second.get();
  decodedAhead_.erase(found);
  return pixels;
}

void TextureStore::dropDecoded() {
  // Getting each result waits for it, so surfaces still being decoded are freed too.
  for (auto& [path, pixels] : decodedAhead_)
    if (SDL_Surface* surface = pixels.get()) SDL_FreeSurface(surface);
  decodedAhead_.clear();
  decoders_.clear();  // each waits for its thread
}

void TextureStore::purge() {
  // Textures referenced elsewhere live on; loading their file again makes a second one.
  textures_.clear();
  dropDecoded();
}

}  // namespace engine
