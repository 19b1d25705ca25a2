#pragma once
// The engine's one way to make sound: a process-wide player that forwards to
// the selected backend and writes {"event":"sound","file":...} to the trace
// for every music and effect start.
//
// The host chooses the backend before the first sound: useSilentBackend()
// for headless runs and tests, useMixerBackend() for a window. Left to
// itself, the first call opens SDL2_mixer and, when no audio device opens,
// stays silent (one log line).

#include <memory>
#include <string>

#include "engine/audio/RecordingSoundBackend.h"
#include "engine/audio/SoundBackend.h"

namespace engine {

class SoundPlayer {
 public:
  static SoundPlayer& shared();

  // ---- backend ----
  // Plays nothing and records every call; the returned backend lives until
  // the next selection.
  RecordingSoundBackend& useSilentBackend();
  // False (and silent) when no audio device opens.
  bool useMixerBackend();
  void useBackend(std::unique_ptr<SoundBackend> backend);
  SoundBackend& backend();

  // ---- music ----
  void preloadMusic(const std::string& path) { backend().preloadMusic(path); }
  bool playMusic(const std::string& path, bool loop);
  void stopMusic(bool releaseData = false) { backend().stopMusic(releaseData); }
  void pauseMusic() { backend().pauseMusic(); }
  void resumeMusic() { backend().resumeMusic(); }
  void rewindMusic() { backend().rewindMusic(); }
  bool isMusicPlaying() { return backend().isMusicPlaying(); }
  void setMusicVolume(float volume) { backend().setMusicVolume(volume); }
  float musicVolume() { return backend().musicVolume(); }

  // ---- effects ----
  SoundId playEffect(const std::string& path, const EffectSettings& settings = {});
  void pauseEffect(SoundId id) { backend().pauseEffect(id); }
  void resumeEffect(SoundId id) { backend().resumeEffect(id); }
  void stopEffect(SoundId id) { backend().stopEffect(id); }
  void pauseAllEffects() { backend().pauseAllEffects(); }
  void resumeAllEffects() { backend().resumeAllEffects(); }
  void stopAllEffects() { backend().stopAllEffects(); }
  void preloadEffect(const std::string& path) { backend().preloadEffect(path); }
  void unloadEffect(const std::string& path) { backend().unloadEffect(path); }
  void setEffectsVolume(float volume) { backend().setEffectsVolume(volume); }
  float effectsVolume() { return backend().effectsVolume(); }

 private:
  SoundPlayer() = default;
  std::unique_ptr<SoundBackend> backend_;
};

}  // namespace engine
