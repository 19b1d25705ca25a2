/*
 * Holds the one active sound backend and forwards playback to it. With none set, the first use
 * tries the mixer and falls back to the silent recorder, so backend always has something to
 * return. Music and effects are traced only when the backend accepted them.
 */
#include "engine/audio/SoundPlayer.h"

#include "engine/audio/MixerSoundBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {

SoundPlayer& SoundPlayer::shared() {
  static SoundPlayer player;
  return player;
}

RecordingSoundBackend& SoundPlayer::useSilentBackend() {
  auto silent = std::make_unique<RecordingSoundBackend>();
  // Taken before the move empties the pointer; it stays valid until the backend is replaced.
  RecordingSoundBackend& reference = *silent;
  backend_ = std::move(silent);
  return reference;
}

bool SoundPlayer::useMixerBackend() {
  backend_.reset();  // only one mixer may hold the device
  std::string whyNot;
  if (auto mixer = MixerSoundBackend::open(&whyNot)) {
    backend_ = std::move(mixer);
    return true;
  }
  logLine("sound: no audio device (%s); playing silently", whyNot.c_str());
  useSilentBackend();
  return false;
}

void SoundPlayer::useBackend(std::unique_ptr<SoundBackend> backend) {
  // Passing null is allowed: the next use then opens the mixer again.
  backend_ = std::move(backend);
}

SoundBackend& SoundPlayer::backend() {
  if (!backend_) useMixerBackend();
  return *backend_;
}

bool SoundPlayer::playMusic(const std::string& path, bool loop) {
  if (!backend().playMusic(path, loop)) return false;
  trace("sound", {{"file", path}});
  return true;
}

SoundId SoundPlayer::playEffect(const std::string& path, const EffectSettings& settings) {
  const SoundId id = backend().playEffect(path, settings);
  if (id != 0) trace("sound", {{"file", path}});
  return id;
}

}  // namespace engine
