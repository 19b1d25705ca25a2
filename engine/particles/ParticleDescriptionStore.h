#pragma once
// The descriptions of particle files, each file read and parsed once and
// then shared, with its texture looked up once, by every system made from
// it: a stage starts dozens of systems a second from the same few files.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/particles/ParticleDescription.h"
#include "engine/render/Texture.h"

namespace engine {

class ParticleDescriptionStore {
 public:
  static ParticleDescriptionStore& shared();

  struct Loaded {
    std::shared_ptr<const ParticleDescription> description;  // null when the file was refused
    Ref<Texture> texture;                                     // null without one, or when missing
  };
  // No description (and the reason in *error) when the file is missing or
  // not valid; such a file is tried again on the next load.
  Loaded load(std::string_view file, std::string* error);
  // Forgets every description (the game purges caches between screens);
  // systems that hold one keep it.
  void purge() { loaded_.clear(); }

 private:
  std::unordered_map<std::string, Loaded> loaded_;
};

}  // namespace engine
