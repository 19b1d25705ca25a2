#pragma once
// Shared set-up of the audio tests: SDL's dummy audio driver (no sound
// device) and the test sounds as the resource root.

#include <cstdlib>
#include <string>

#include "engine/files/FileLocator.h"

namespace audio_test {

inline void useDummyAudioDriver() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

class ResourceRoot {
 public:
  explicit ResourceRoot(const std::string& root) : previous_(engine::FileLocator::shared().resourceRoot()) {
    engine::FileLocator::shared().setResourceRoot(root);
  }
  ~ResourceRoot() { engine::FileLocator::shared().setResourceRoot(previous_); }

 private:
  std::string previous_;
};

inline std::string testSounds() { return std::string(CLEAVIX_SOURCE_DIR) + "/tests/audio"; }

}  // namespace audio_test
