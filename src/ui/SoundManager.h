#pragma once
// The one place through which the game plays music and effects. It forwards
// to the engine's sound player and holds the player's two switches.
//
// Two gates: the user default "SOUND_SWITCH" (true when absent), read on
// every call that would start or resume sound, silences everything when
// false; `bgmSwitch` and `seSwitch` are only held here, and callers test them
// before asking for music or an effect. Main thread only.

#include <string>

#include "engine/audio/SoundBackend.h"

class SoundManager {
 public:
  // Created on first use and kept until the process ends.
  static SoundManager* getInstance();

  // Effects: once, pitch 1; pan 0 and gain 1 unless given. The engine's
  // sound id, 0 when the master switch is off.
  engine::SoundId playEffect(const std::string& path);
  engine::SoundId playEffect(const std::string& path, float pan, float gain);
  void preloadEffect(const std::string& path);
  void removeLoadedSound(const std::string& path);
  void setEffectVolume(float volume);
  void pauseEffect(engine::SoundId id);
  void resumeEffect(engine::SoundId id);
  void stopEffect(engine::SoundId id);
  // Pauses every effect (it does not stop them).
  void stopAllEffect();

  // Music.
  void preloadBackgroundMusic(const std::string& path);
  // Remembers the path in `bgmPath`, then plays; a second call with the same
  // path starts the music again.
  void playBackgroundMusic(const std::string& path, bool loop);
  bool isBackgroundMusicPath(std::string path) const;
  void setBackgroundMusicVolume(float volume);
  bool isBackgroundMusic();
  void pauseBackGroundMusic();
  void resumeBackgroundMusic();
  // Stops without releasing the music's data.
  void stopBackgroundMusic();
  void rewindBackgroundMusic();

  // The path last passed to playBackgroundMusic with the master switch on;
  // never cleared.
  std::string bgmPath;
  bool bgmSwitch = false;
  bool seSwitch = false;
  // Cleared by the settings layer once it has started the music.
  bool bgmNotStarted = true;

 private:
  SoundManager() = default;
  static bool soundAllowed();
};
