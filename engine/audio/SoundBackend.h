#pragma once
// What plays sound: background music (one piece at a time) and effects (many
// at once, each with its own handle). Paths are resource paths such as
// "sound/se_tap.mp3". Volumes and gains run from 0 to 1, pan from -1 (left)
// to 1 (right). Main thread only.

#include <cstdint>
#include <string>

namespace engine {

// A playing effect; 0 is no effect. Handles are never reused, so one kept
// after its effect ended simply no longer does anything.
using SoundId = std::uint32_t;

struct EffectSettings {
  bool loop = false;
  float pitch = 1.0f;  // a backend that cannot change pitch plays at 1
  float pan = 0.0f;
  float gain = 1.0f;
};

class SoundBackend {
 public:
  virtual ~SoundBackend() = default;

  // ---- music ----
  virtual void preloadMusic(const std::string& path) = 0;
  // False when the music can't be played (a missing file, say).
  virtual bool playMusic(const std::string& path, bool loop) = 0;
  // Keeps the decoded music for a later start unless asked to release it.
  virtual void stopMusic(bool releaseData) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void rewindMusic() = 0;
  // Started and neither stopped nor finished; a paused piece counts.
  virtual bool isMusicPlaying() const = 0;
  virtual void setMusicVolume(float volume) = 0;
  virtual float musicVolume() const = 0;

  // ---- effects ----
  // 0 when the effect can't be played.
  virtual SoundId playEffect(const std::string& path, const EffectSettings& settings) = 0;
  virtual void pauseEffect(SoundId id) = 0;
  virtual void resumeEffect(SoundId id) = 0;
  virtual void stopEffect(SoundId id) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void stopAllEffects() = 0;
  virtual void preloadEffect(const std::string& path) = 0;
  // Stops the effect wherever it plays and frees its data.
  virtual void unloadEffect(const std::string& path) = 0;
  virtual void setEffectsVolume(float volume) = 0;
  virtual float effectsVolume() const = 0;
};

}  // namespace engine
