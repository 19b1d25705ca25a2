#pragma once
// The SDL2_mixer backend: MP3 and OGG (and WAV) music and effects.
//
// Implements: music with loop, stop (keeping or releasing its data), pause,
// resume, rewind and volume; effects on 32 mixing channels with loop, pan,
// gain and the effects volume, each with its own handle; preload and unload.
// Lacks: pitch (SDL2_mixer has no resampling per channel), so effects play
// at pitch 1. When every channel is busy a new effect is not heard (0).
//
// Files are found through the FileLocator's search paths. A file that is
// missing or can't be decoded plays nothing and is logged once.

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/SoundBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class MixerSoundBackend : public SoundBackend {
 public:
  // Null, with the reason in `whyNot`, when no audio device opens. With
  // SDL_AUDIODRIVER=dummy it opens without a device.
  static std::unique_ptr<MixerSoundBackend> open(std::string* whyNot = nullptr);
  // Loads the mixer library, which open() does too; safe from any thread,
  // so that a host can load it while it waits for something else.
  static void loadLibrary();
  ~MixerSoundBackend() override;
  MixerSoundBackend(const MixerSoundBackend&) = delete;
  MixerSoundBackend& operator=(const MixerSoundBackend&) = delete;

  void preloadMusic(const std::string& path) override;
  bool playMusic(const std::string& path, bool loop) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void rewindMusic() override;
  bool isMusicPlaying() const override;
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

  // The handle's mixing channel while its effect plays (or is paused), else -1.
  int channelOf(SoundId id) const;

 private:
  MixerSoundBackend() = default;
  Mix_Chunk* effectFor(const std::string& path);
  Mix_Music* musicFor(const std::string& path);
  void applyChannelVolume(int channel);

  struct Channel {
    SoundId owner = 0;
    float gain = 1.0f;
  };
  std::unordered_map<std::string, Mix_Chunk*> effects_;
  std::unordered_map<std::string, Mix_Music*> music_;
  std::vector<Channel> channels_;
  std::set<std::string> unplayable_;  // missing or undecodable, logged once
  Mix_Music* current_ = nullptr;
  SoundId nextId_ = 1;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
};

}  // namespace engine
