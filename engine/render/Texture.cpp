#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

Texture::Texture(SDL_Texture* handle, int widthPixels, int heightPixels)
    : handle_(handle), width_(widthPixels), height_(heightPixels) {}

Texture::~Texture() {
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
  if (auto found = textures_.find(path); found != textures_.end()) return found->second;
  SDL_Renderer* renderer = GraphicsDevice::renderer();
  if (!renderer) {
    logLine("texture %.*s: no graphics device is open", static_cast<int>(name.size()), name.data());
    return nullptr;
  }
  SDL_Texture* handle = path.empty() ? nullptr : IMG_LoadTexture(renderer, path.c_str());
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

void TextureStore::purge() { textures_.clear(); }

}  // namespace engine
