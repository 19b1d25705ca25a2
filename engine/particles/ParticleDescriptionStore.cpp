#include "engine/particles/ParticleDescriptionStore.h"

namespace engine {

ParticleDescriptionStore& ParticleDescriptionStore::shared() {
  static ParticleDescriptionStore store;
  return store;
}

ParticleDescriptionStore::Loaded ParticleDescriptionStore::load(std::string_view file, std::string* error) {
  std::string key(file);
  if (auto found = loaded_.find(key); found != loaded_.end()) return found->second;
  std::optional<ParticleDescription> description = loadParticleDescription(file, error);
  if (!description) return {};
  Loaded loaded{std::make_shared<const ParticleDescription>(std::move(*description)), nullptr};
  // Finding a texture asks the file system each time, even when it is
  // cached: done here once per file.
  if (!loaded.description->texture.empty()) loaded.texture = TextureStore::shared().load(loaded.description->texture);
  return loaded_.emplace(std::move(key), std::move(loaded)).first->second;
}

}  // namespace engine
