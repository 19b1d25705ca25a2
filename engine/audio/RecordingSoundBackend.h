#pragma once
// The silent backend for headless runs and tests. It plays nothing and
// records every call in order, and keeps the music state (playing, paused,
// stopped) as a real backend would, so that queries answer truthfully.
// Like the real one it looks the file up: a missing file is logged once and
// stays silent (the effect gets no handle, the music does not start), so a
// headless run catches a sound that ships nowhere. The call is recorded
// either way.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundBackend.h"

namespace engine {

struct SoundCall {
  std::string operation;  // the SoundBackend member's name, "playEffect"
  std::string path;       // for calls that take one
  SoundId id = 0;         // the handle passed, or the one returned
  EffectSettings settings;
  bool loop = false;      // playMusic
  bool releaseData = false;  // stopMusic
  float volume = 0;       // the volume setters
};

class RecordingSoundBackend : public SoundBackend {
 public:
  // The record keeps at least the latest kKeptCalls calls and at most twice
  // as many: a long silent run must not grow with every sound it plays.
  static constexpr std::size_t kKeptCalls = 1000;
  const std::vector<SoundCall>& calls() const { return calls_; }
  // The operations alone, in order: {"playMusic", "pauseMusic"}.
  std::vector<std::string> operations() const;
  void clearCalls() { calls_.clear(); }
  const std::string& musicPath() const { return musicPath_; }
  bool isMusicPaused() const { return musicState_ == MusicState::Paused; }

  void preloadMusic(const std::string& path) override;
  bool playMusic(const std::string& path, bool loop) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void rewindMusic() override;
  bool isMusicPlaying() const override { return musicState_ != MusicState::Stopped; }
  void setMusicVolume(float volume) override;
  float musicVolume() const override { return musicVolume_; }

  SoundId playEffect(const std::string& path, const EffectSettings& settings) override;
  void pauseEffect(SoundId id) override;
  void resumeEffect(SoundId id) override;
  void stopEffect(SoundId id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void stopAllEffects() override;
  void preloadEffect(const std::string& path) override;
  void unloadEffect(const std::string& path) override;
  void setEffectsVolume(float volume) override;
  float effectsVolume() const override { return effectsVolume_; }

 private:
  enum class MusicState { Stopped, Playing, Paused };
  SoundCall& record(const char* operation);
  bool fileExists(const std::string& path);

  std::vector<SoundCall> calls_;
  MusicState musicState_ = MusicState::Stopped;
  std::string musicPath_;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  SoundId nextId_ = 1;
  std::set<std::string> missing_;
};

}  // namespace engine
