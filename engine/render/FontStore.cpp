/*
 * Opens fonts on demand and keeps them in a map under resolved path and pixel size, so names that
 * resolve to the same file share one handle. The store owns the handles: a pointer it returned is
 * dead after purge.
 */
#include "engine/render/FontStore.h"

#include <SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

FontStore& FontStore::shared() {
  static FontStore store;
  return store;
}

TTF_Font* FontStore::font(std::string_view name, int pixelSize) {
  const std::string path = TextureStore::shared().resolve(name);
  const auto key = std::make_pair(path, pixelSize);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  TTF_Font* opened = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
  if (!opened)
    logLine("font %.*s: cannot open (%s)", static_cast<int>(name.size()), name.data(),
            path.empty() ? "file not found" : TTF_GetError());
  // Failures are stored as null too, so asking again neither retries nor logs until purge.
  fonts_[key] = opened;
  return opened;
}

void FontStore::purge() {
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  fonts_.clear();
}

FontStore::~FontStore() {
  // After TTF_Quit the fonts' library is gone, and closing one would touch it.
  if (TTF_WasInit()) purge();
}

}  // namespace engine
