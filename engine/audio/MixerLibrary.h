#pragma once
// SDL2_mixer, opened when the first sound backend on it opens: a headless
// run never plays a sound, and the library with its decoders (MIDI synth,
// module players, ...) costs milliseconds at every start. Private to the
// audio backend.

#include <SDL_mixer.h>

#include <string>

namespace engine {

struct MixerLibrary {
  decltype(&Mix_Init) init;
  decltype(&Mix_Quit) quit;
  decltype(&Mix_OpenAudio) openAudio;
  decltype(&Mix_CloseAudio) closeAudio;
  decltype(&Mix_AllocateChannels) allocateChannels;
  decltype(&Mix_LoadWAV_RW) loadWavFrom;
  decltype(&Mix_LoadMUS) loadMusic;
  decltype(&Mix_FreeChunk) freeChunk;
  decltype(&Mix_FreeMusic) freeMusic;
  decltype(&Mix_PlayMusic) playMusic;
  decltype(&Mix_HaltMusic) haltMusic;
  decltype(&Mix_PauseMusic) pauseMusic;
  decltype(&Mix_ResumeMusic) resumeMusic;
  decltype(&Mix_RewindMusic) rewindMusic;
  decltype(&Mix_PlayingMusic) playingMusic;
  decltype(&Mix_VolumeMusic) volumeMusic;
  decltype(&Mix_PlayChannelTimed) playChannelTimed;
  decltype(&Mix_HaltChannel) haltChannel;
  decltype(&Mix_Pause) pause;
  decltype(&Mix_Resume) resume;
  decltype(&Mix_Playing) playing;
  decltype(&Mix_Volume) volume;
  decltype(&Mix_SetPanning) setPanning;
  decltype(&Mix_GetChunk) getChunk;

  // Loaded once per process (safe from several threads); null, with the
  // reason, when the library or one of its functions is missing.
  static const MixerLibrary* open(std::string* whyNot);
  // Whether open() has loaded it in this process.
  static bool isLoaded();
};

}  // namespace engine
