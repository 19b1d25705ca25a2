#pragma once
// Shared set-up of the audio tests: SDL's dummy audio driver (no sound
// device), the test sounds as the resource root, and a scratch folder.

#include <cstdlib>
#include <filesystem>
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

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "audio-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace audio_test
