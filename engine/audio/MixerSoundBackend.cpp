/*
 * Plays music and effects through the function table that the first successful library load leaves
 * in mix. Both kinds of sound go through loadOnce, which decodes a path once and caches the result
 * until it is released or the backend is destroyed. An effect's handle is tied to a mixing channel
 * by channels_, indexed by channel number, and calls that take a handle first look its channel up
 * there. The effects volume is multiplied into each channel's own gain, so a change has to be
 * applied to the channels again.
 */
#include "engine/audio/MixerSoundBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/MixerLibrary.h"
#include "engine/core/Log.h"
#include "engine/files/FileLocator.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

// Set by the first backend that opens; every call goes through it.
const MixerLibrary* mix = nullptr;

int mixerVolume(float volume) {
  // NaN would pass through clamp and has no integer value, so it becomes silence. Otherwise 0.5
  // gives 64 of the mixer's 128.
  if (!std::isfinite(volume)) return 0;
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The decoded sound of a path, loaded on first use. A path that is missing
// or can't be decoded is logged once and stays silent from then on.
template <class Data, class Load>
Data* loadOnce(std::unordered_map<std::string, Data*>& cache, std::set<std::string>& unplayable,
               const std::string& path, Load load) {
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  // Effects and music share this set, so a path that failed as one is refused as the other as
  // well.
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
  std::string missing;
  // The library is never closed, so mix stays valid for later backends once it is set.
  if (!mix && !(mix = MixerLibrary::open(&missing))) {
    if (whyNot) *whyNot = missing;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio");
  mix->init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // Stereo at 44100 Hz; a buffer of 1024 sample frames adds about 23 ms of delay.
  if (mix->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    // Undoes the steps above in reverse order, so a failed attempt leaves neither the mixer nor
    // the audio subsystem initialised.
    mix->quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail("audio device");
  }
  // SDL2_mixer marks a paused channel with the tick count, so a pause in the
  // first millisecond after SDL started (tick 0) would not hold.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  std::unique_ptr<MixerSoundBackend> backend(new MixerSoundBackend());
  // Sized by what the mixer really allocated, so that each channel number it returns has an entry.
  backend->channels_.resize(static_cast<std::size_t>(mix->allocateChannels(kChannels)));
  return backend;
}

void MixerSoundBackend::loadLibrary() { MixerLibrary::open(nullptr); }

MixerSoundBackend::~MixerSoundBackend() {
  // Playback stops first because channels and music still point into the data freed below; the
  // device closes only after that.
  mix->haltChannel(-1);
  mix->haltMusic();
  for (auto& [path, chunk] : effects_) mix->freeChunk(chunk);
  for (auto& [path, music] : music_) mix->freeMusic(music);
  mix->closeAudio();
  mix->quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerSoundBackend::effectFor(const std::string& path) {
  // The 1 makes the mixer close the file stream itself, whether or not decoding succeeds.
  return loadOnce(effects_, unplayable_, path, [](const char* file) { return mix->loadWavFrom(SDL_RWFromFile(file, "rb"), 1); });
}

Mix_Music* MixerSoundBackend::musicFor(const std::string& path) {
  return loadOnce(music_, unplayable_, path, [](const char* file) { return mix->loadMusic(file); });
}

// ---------------------------------------------------------------- music

void MixerSoundBackend::preloadMusic(const std::string& path) { musicFor(path); }

bool MixerSoundBackend::playMusic(const std::string& path, bool loop) {
  Mix_Music* music = musicFor(path);
  if (!music) return false;
  // Music counts plays, so 1 means once; the effects call below counts repeats, where 0 means
  // once. In both, -1 loops without end.
  if (mix->playMusic(music, loop ? -1 : 1) != 0) {
    logLine("sound: can't play \"%s\" (%s)", path.c_str(), Mix_GetError());
    return false;
  }
  mix->volumeMusic(mixerVolume(musicVolume_));
  current_ = music;
  return true;
}

void MixerSoundBackend::stopMusic(bool releaseData) {
  mix->haltMusic();
  if (releaseData && current_) {
    // The cache entry goes before the data is freed, or the next musicFor would return a dangling
    // pointer. Since current_ survives a plain stop, a later call with releaseData can still free
    // that piece.
    std::erase_if(music_, [this](const auto& entry) { return entry.second == current_; });
    mix->freeMusic(current_);
    current_ = nullptr;
  }
}

void MixerSoundBackend::pauseMusic() { mix->pauseMusic(); }
void MixerSoundBackend::resumeMusic() { mix->resumeMusic(); }
void MixerSoundBackend::rewindMusic() { mix->rewindMusic(); }
bool MixerSoundBackend::isMusicPlaying() const { return mix->playingMusic() != 0; }

void MixerSoundBackend::setMusicVolume(float volume) {
  musicVolume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
  mix->volumeMusic(mixerVolume(musicVolume_));
}

// ---------------------------------------------------------------- effects

int MixerSoundBackend::channelOf(SoundId id) const {
  // Unused channels have owner 0, so the "no effect" handle must not be searched for. A finished
  // effect leaves its owner behind, which is why the loop also asks whether the channel is
  // playing; paused channels count as playing.
  if (id == 0) return -1;
  for (std::size_t channel = 0; channel < channels_.size(); ++channel)
    if (channels_[channel].owner == id && mix->playing(static_cast<int>(channel))) return static_cast<int>(channel);
  return -1;
}

void MixerSoundBackend::applyChannelVolume(int channel) {
  // A gain of 0.5 at effects volume 0.5 gives 0.25, which is 32 of 128.
  mix->volume(channel, mixerVolume(channels_[static_cast<std::size_t>(channel)].gain * effectsVolume_));
}

SoundId MixerSoundBackend::playEffect(const std::string& path, const EffectSettings& settings) {
  Mix_Chunk* chunk = effectFor(path);
  if (!chunk) return 0;
  // The first -1 asks for any free channel and the last sets no time limit. With all channels busy
  // the result is -1, and the caller gets 0.
  const int channel = mix->playChannelTimed(-1, chunk, settings.loop ? -1 : 0, -1);
  if (channel < 0 || channel >= static_cast<int>(channels_.size())) return 0;
  const SoundId id = nextId_++;
  // Taking over the entry cuts off the previous handle, so an old id can't stop or pause the new
  // sound.
  channels_[static_cast<std::size_t>(channel)] = {id, std::isfinite(settings.gain) ? settings.gain : 0.0f};
  applyChannelVolume(channel);
  const float pan = std::isfinite(settings.pan) ? std::clamp(settings.pan, -1.0f, 1.0f) : 0.0f;
  // Only the side away from the pan is turned down: pan 0.5 gives left 128 and right 255, and pan
  // 0 leaves both at 255.
  const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
  const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
  mix->setPanning(channel, left, right);
  return id;
}

void MixerSoundBackend::pauseEffect(SoundId id) {
  if (const int channel = channelOf(id); channel >= 0) mix->pause(channel);
}

void MixerSoundBackend::resumeEffect(SoundId id) {
  if (const int channel = channelOf(id); channel >= 0) mix->resume(channel);
}

void MixerSoundBackend::stopEffect(SoundId id) {
  if (const int channel = channelOf(id); channel >= 0) mix->haltChannel(channel);
}

void MixerSoundBackend::pauseAllEffects() { mix->pause(-1); }
void MixerSoundBackend::resumeAllEffects() { mix->resume(-1); }
void MixerSoundBackend::stopAllEffects() { mix->haltChannel(-1); }

void MixerSoundBackend::preloadEffect(const std::string& path) { effectFor(path); }

void MixerSoundBackend::unloadEffect(const std::string& path) {
  auto it = effects_.find(path);
  if (it == effects_.end()) return;
  // Several channels may share one chunk, so all are checked and halted before it is freed. The
  // mixer reports a channel's last chunk even after it ended; halting such an idle channel does
  // nothing.
  for (int channel = 0; channel < static_cast<int>(channels_.size()); ++channel)
    if (mix->getChunk(channel) == it->second) mix->haltChannel(channel);
  mix->freeChunk(it->second);
  effects_.erase(it);
}

void MixerSoundBackend::setEffectsVolume(float volume) {
  effectsVolume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
  // Idle channels are set too, which is harmless: playEffect sets the volume again for each new
  // sound.
  for (int channel = 0; channel < static_cast<int>(channels_.size()); ++channel) applyChannelVolume(channel);
}

}  // namespace engine
