/*
 * Loads SDL2_mixer at run time and fills a table of its functions, so the program starts without
 * it. The first call of open constructs one static Opened, which loads the library and looks up
 * each name; later calls return the same table or the same failure. A table is handed out only if
 * no lookup failed, so callers need not test single entries.
 */
#include "engine/audio/MixerLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace engine {
namespace {

// The major version's name, as the dynamic linker would have looked it up.
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

// Set only after full success and kept apart from the static in open, so isLoaded can answer
// without triggering the load.
std::atomic<bool> loaded{false};

template <class Function>
void bind(void* library, const char* name, Function& function, std::string& missing) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  // Only the first missing name is kept; the remaining lookups still run but don't overwrite it.
  if (!function && missing.empty()) missing = name;
}

struct Opened {
  MixerLibrary library{};
  std::string whyNot;
  bool usable = false;

  Opened() {
    // RTLD_NOW resolves the library's own symbols here, so a broken dependency fails at this point
    // and not in the middle of a sound. RTLD_LOCAL keeps its names out of the lookups of libraries
    // loaded later.
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* reason = dlerror();
      whyNot = std::string("can't load ") + kLibraryName + (reason ? std::string(": ") + reason : "");
      return;
    }
    std::string missing;
    MixerLibrary& l = library;
    bind(handle, "Mix_Init", l.init, missing);
    bind(handle, "Mix_Quit", l.quit, missing);
    bind(handle, "Mix_OpenAudio", l.openAudio, missing);
    bind(handle, "Mix_CloseAudio", l.closeAudio, missing);
    bind(handle, "Mix_AllocateChannels", l.allocateChannels, missing);
    bind(handle, "Mix_LoadWAV_RW", l.loadWavFrom, missing);
    bind(handle, "Mix_LoadMUS", l.loadMusic, missing);
    bind(handle, "Mix_FreeChunk", l.freeChunk, missing);
    bind(handle, "Mix_FreeMusic", l.freeMusic, missing);
    bind(handle, "Mix_PlayMusic", l.playMusic, missing);
    bind(handle, "Mix_HaltMusic", l.haltMusic, missing);
    bind(handle, "Mix_PauseMusic", l.pauseMusic, missing);
    bind(handle, "Mix_ResumeMusic", l.resumeMusic, missing);
    bind(handle, "Mix_RewindMusic", l.rewindMusic, missing);
    bind(handle, "Mix_PlayingMusic", l.playingMusic, missing);
    bind(handle, "Mix_VolumeMusic", l.volumeMusic, missing);
    bind(handle, "Mix_PlayChannelTimed", l.playChannelTimed, missing);
    bind(handle, "Mix_HaltChannel", l.haltChannel, missing);
    bind(handle, "Mix_Pause", l.pause, missing);
    bind(handle, "Mix_Resume", l.resume, missing);
    bind(handle, "Mix_Playing", l.playing, missing);
    bind(handle, "Mix_Volume", l.volume, missing);
    bind(handle, "Mix_SetPanning", l.setPanning, missing);
    bind(handle, "Mix_GetChunk", l.getChunk, missing);
    if (!missing.empty()) {
      whyNot = std::string(kLibraryName) + " lacks " + missing;
      return;  // the handle stays open: the library may be in use elsewhere
    }
    usable = true;
    loaded = true;
  }
};

}  // namespace

const MixerLibrary* MixerLibrary::open(std::string* whyNot) {
  // The language runs this initialisation once even if several threads arrive together; the others
  // wait for it. A failure is remembered too, so there is no second attempt in this process.
  static const Opened opened;
  if (!opened.usable && whyNot) *whyNot = opened.whyNot;
  return opened.usable ? &opened.library : nullptr;
}

bool MixerLibrary::isLoaded() { return loaded; }

}  // namespace engine
