/*
 * Passes sound requests to the engine's shared player and asks the stored preference first where a
 * sound would start or resume. Turning the preference off therefore refuses later requests but
 * does not by itself silence what is already playing here. Pausing, stopping, preloading and
 * volume calls skip the check, so a running sound can still be controlled after the switch goes
 * off.
 */
#include "ui/SoundManager.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/files/Preferences.h"

namespace {
const char* const kSoundSwitchKey = "SOUND_SWITCH";

engine::SoundPlayer& player() { return engine::SoundPlayer::shared(); }
}  // namespace

SoundManager* SoundManager::getInstance() {
  static SoundManager instance;
  return &instance;
}

bool SoundManager::soundAllowed() { return engine::Preferences::shared().getBool(kSoundSwitchKey, true); }

engine::SoundId SoundManager::playEffect(const std::string& path) { return playEffect(path, 0.0f, 1.0f); }

engine::SoundId SoundManager::playEffect(const std::string& path, float pan, float gain) {
  if (!soundAllowed()) return 0;
  return player().playEffect(path, {.loop = false, .pitch = 1.0f, .pan = pan, .gain = gain});
}

void SoundManager::preloadEffect(const std::string& path) { player().preloadEffect(path); }
void SoundManager::removeLoadedSound(const std::string& path) { player().unloadEffect(path); }
void SoundManager::setEffectVolume(float volume) { player().setEffectsVolume(volume); }
void SoundManager::pauseEffect(engine::SoundId id) { player().pauseEffect(id); }

void SoundManager::resumeEffect(engine::SoundId id) {
  if (soundAllowed()) player().resumeEffect(id);
}

void SoundManager::stopEffect(engine::SoundId id) { player().stopEffect(id); }
void SoundManager::stopAllEffect() { player().pauseAllEffects(); }

void SoundManager::preloadBackgroundMusic(const std::string& path) { player().preloadMusic(path); }

void SoundManager::playBackgroundMusic(const std::string& path, bool loop) {
  // Returns before `bgmPath` changes: with sound off, a request for new music leaves the earlier
  // path in place, and isBackgroundMusicPath still answers for that one.
  if (!soundAllowed()) return;
  bgmPath = path;
  player().playMusic(path, loop);
}

bool SoundManager::isBackgroundMusicPath(std::string path) const { return bgmPath == path; }
void SoundManager::setBackgroundMusicVolume(float volume) { player().setMusicVolume(volume); }
bool SoundManager::isBackgroundMusic() { return player().isMusicPlaying(); }

void SoundManager::pauseBackGroundMusic() {
  if (isBackgroundMusic()) player().pauseMusic();
}

void SoundManager::resumeBackgroundMusic() {
  if (soundAllowed()) player().resumeMusic();
}

void SoundManager::stopBackgroundMusic() {
  // The same test guards pausing. Paused music still counts as playing in the mixer and silent
  // backends, so it can be stopped too.
  if (isBackgroundMusic()) player().stopMusic(false);
}

void SoundManager::rewindBackgroundMusic() { player().rewindMusic(); }
