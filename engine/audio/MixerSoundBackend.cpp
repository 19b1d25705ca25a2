#include "engine/audio/MixerSoundBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/files/FileLocator.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

int mixerVolume(float volume) {
  if (!std::isfinite(volume)) return 0;
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The decoded sound of a path, loaded on first use. A path that is missing
// or can't be decoded is logged once and stays silent from then on.
template <class Data, class Load>
Data* loadOnce(std::unordered_map<std::string, Data*>& cache, std::set<std::string>& unplayable,
               const std::string& path, Load load) {
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  if (unplayable.contains(path)) return nullptr;
  const std::string file = FileLocator::shared().fullPathFor(path);
  if (file.empty()) {
    unplayable.insert(path);
    logLine("sound: no file \"%s\"; it stays silent", path.c_str());
    return nullptr;
  }
  Data* data = load(file.c_str());
  if (!data) {
    unplayable.insert(path);
    logLine("sound: can't decode \"%s\" (%s); it stays silent", path.c_str(), Mix_GetError());
    return nullptr;
  }
  cache[path] = data;
  return data;
}

}  // namespace

std::unique_ptr<MixerSoundBackend> MixerSoundBackend::open(std::string* whyNot) {
  auto fail = [whyNot](const char* step) {
    if (whyNot) *whyNot = std::string(step) + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio");
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail("audio device");
  }
  // SDL2_mixer marks a paused channel with the tick count, so a pause in the
  // first millisecond after SDL started (tick 0) would not hold.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  std::unique_ptr<MixerSoundBackend> backend(new MixerSoundBackend());
  backend->channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)));
  return backend;
}

MixerSoundBackend::~MixerSoundBackend() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [path, chunk] : effects_) Mix_FreeChunk(chunk);
  for (auto& [path, music] : music_) Mix_FreeMusic(music);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerSoundBackend::effectFor(const std::string& path) {
  return loadOnce(effects_, unplayable_, path, [](const char* file) { return Mix_LoadWAV(file); });
}

Mix_Music* MixerSoundBackend::musicFor(const std::string& path) {
  return loadOnce(music_, unplayable_, path, [](const char* file) { return Mix_LoadMUS(file); });
}

// ---------------------------------------------------------------- music

void MixerSoundBackend::preloadMusic(const std::string& path) { musicFor(path); }

bool MixerSoundBackend::playMusic(const std::string& path, bool loop) {
  Mix_Music* music = musicFor(path);
  if (!music) return false;
  if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
    logLine("sound: can't play \"%s\" (%s)", path.c_str(), Mix_GetError());
    return false;
  }
  Mix_VolumeMusic(mixerVolume(musicVolume_));
  current_ = music;
  return true;
}

void MixerSoundBackend::stopMusic(bool releaseData) {
  Mix_HaltMusic();
  if (releaseData && current_) {
    std::erase_if(music_, [this](const auto& entry) { return entry.second == current_; });
    Mix_FreeMusic(current_);
    current_ = nullptr;
  }
}

void MixerSoundBackend::pauseMusic() { Mix_PauseMusic(); }
void MixerSoundBackend::resumeMusic() { Mix_ResumeMusic(); }
void MixerSoundBackend::rewindMusic() { Mix_RewindMusic(); }
bool MixerSoundBackend::isMusicPlaying() const { return Mix_PlayingMusic() != 0; }

void MixerSoundBackend::setMusicVolume(float volume) {
  musicVolume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
  Mix_VolumeMusic(mixerVolume(musicVolume_));
}

// ---------------------------------------------------------------- effects

int MixerSoundBackend::channelOf(SoundId id) const {
  if (id == 0) return -1;
  for (std::size_t channel = 0; channel < channels_.size(); ++channel)
    if (channels_[channel].owner == id && Mix_Playing(static_cast<int>(channel))) return static_cast<int>(channel);
  return -1;
}

void MixerSoundBackend::applyChannelVolume(int channel) {
  Mix_Volume(channel, mixerVolume(channels_[static_cast<std::size_t>(channel)].gain * effectsVolume_));
}

SoundId MixerSoundBackend::playEffect(const std::string& path, const EffectSettings& settings) {
  Mix_Chunk* chunk = effectFor(path);
  if (!chunk) return 0;
  const int channel = Mix_PlayChannel(-1, chunk, settings.loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(channels_.size())) return 0;
  const SoundId id = nextId_++;
  channels_[static_cast<std::size_t>(channel)] = {id, std::isfinite(settings.gain) ? settings.gain : 0.0f};
  applyChannelVolume(channel);
  const float pan = std::isfinite(settings.pan) ? std::clamp(settings.pan, -1.0f, 1.0f) : 0.0f;
  const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
  const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
  Mix_SetPanning(channel, left, right);
  return id;
}

void MixerSoundBackend::pauseEffect(SoundId id) {
  if (const int channel = channelOf(id); channel >= 0) Mix_Pause(channel);
}

void MixerSoundBackend::resumeEffect(SoundId id) {
  if (const int channel = channelOf(id); channel >= 0) Mix_Resume(channel);
}

void MixerSoundBackend::stopEffect(SoundId id) {
  if (const int channel = channelOf(id); channel >= 0) Mix_HaltChannel(channel);
}

void MixerSoundBackend::pauseAllEffects() { Mix_Pause(-1); }
void MixerSoundBackend::resumeAllEffects() { Mix_Resume(-1); }
void MixerSoundBackend::stopAllEffects() { Mix_HaltChannel(-1); }

void MixerSoundBackend::preloadEffect(const std::string& path) { effectFor(path); }

void MixerSoundBackend::unloadEffect(const std::string& path) {
  auto it = effects_.find(path);
  if (it == effects_.end()) return;
  for (int channel = 0; channel < static_cast<int>(channels_.size()); ++channel)
    if (Mix_GetChunk(channel) == it->second) Mix_HaltChannel(channel);
  Mix_FreeChunk(it->second);
  effects_.erase(it);
}

void MixerSoundBackend::setEffectsVolume(float volume) {
  effectsVolume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
  for (int channel = 0; channel < static_cast<int>(channels_.size()); ++channel) applyChannelVolume(channel);
}

}  // namespace engine
