#include "engine/particles/ParticleDescriptionStore.h"

namespace engine {

ParticleDescriptionStore& ParticleDescriptionStore::shared() {
  static ParticleDescriptionStore store;
  return store;
}

std::shared_ptr<const ParticleDescription> ParticleDescriptionStore::load(std::string_view file, std::string* error) {
  std::string key(file);
  if (auto found = loaded_.find(key); found != loaded_.end()) return found->second;
  std::optional<ParticleDescription> description = loadParticleDescription(file, error);
  if (!description) return nullptr;
  auto shared = std::make_shared<const ParticleDescription>(std::move(*description));
  loaded_.emplace(std::move(key), shared);
  return shared;
}

}  // namespace engine
