/*
 * Logs sound calls instead of playing them, while keeping enough state to answer queries. Each
 * operation first appends an entry through record and then fills in its arguments, so a call that
 * fails is in the list too. Starting music or an effect also looks the file up; preloads are only
 * recorded.
 */
#include "engine/audio/RecordingSoundBackend.h"

#include "engine/core/Log.h"
#include "engine/files/FileLocator.h"

namespace engine {

std::vector<std::string> RecordingSoundBackend::operations() const {
  std::vector<std::string> names;
  names.reserve(calls_.size());
  for (const auto& call : calls_) names.push_back(call.operation);
  return names;
}

SoundCall& RecordingSoundBackend::record(const char* operation) {
  // Trimming waits until 2000 entries and then drops the oldest 1000, so the cost of moving
  // entries is spread over many calls. After the new entry is added, 1001 remain.
  if (calls_.size() >= 2 * kKeptCalls) calls_.erase(calls_.begin(), calls_.end() - kKeptCalls);
  calls_.push_back({});
  calls_.back().operation = operation;
  // The reference is good only until the next record or clearCalls, either of which may move or
  // remove entries.
  return calls_.back();
}

bool RecordingSoundBackend::fileExists(const std::string& path) {
  if (!FileLocator::shared().fullPathFor(path).empty()) return true;
  // The insert succeeds only for a path not seen before, which limits the log to one line for each
  // missing file.
  if (missing_.insert(path).second) logLine("sound: no file \"%s\"; it stays silent", path.c_str());
  return false;
}

void RecordingSoundBackend::preloadMusic(const std::string& path) { record("preloadMusic").path = path; }

bool RecordingSoundBackend::playMusic(const std::string& path, bool loop) {
  SoundCall& call = record("playMusic");
  call.path = path;
  call.loop = loop;
  // A missing file leaves the music state and path as they were, so a piece already playing still
  // counts as playing.
  if (!fileExists(path)) return false;
  musicPath_ = path;
  musicState_ = MusicState::Playing;
  return true;
}

void RecordingSoundBackend::stopMusic(bool releaseData) {
  record("stopMusic").releaseData = releaseData;
  // The path is kept, so musicPath still names the last piece that started.
  musicState_ = MusicState::Stopped;
}

void RecordingSoundBackend::pauseMusic() {
  record("pauseMusic");
  // Pausing stopped music must not make it paused, or isMusicPlaying would turn true.
  if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
}

void RecordingSoundBackend::resumeMusic() {
  record("resumeMusic");
  if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
}

void RecordingSoundBackend::rewindMusic() { record("rewindMusic"); }

void RecordingSoundBackend::setMusicVolume(float volume) {
  record("setMusicVolume").volume = volume;
  // Stored as given, without clamping, so a test reads back exactly what the caller passed.
  musicVolume_ = volume;
}

SoundId RecordingSoundBackend::playEffect(const std::string& path, const EffectSettings& settings) {
  SoundCall& call = record("playEffect");
  call.path = path;
  call.settings = settings;
  if (!fileExists(path)) return 0;
  // The entry keeps id 0 when the file is missing; otherwise it holds the returned handle,
  // counting up from 1.
  call.id = nextId_++;
  return call.id;
}

void RecordingSoundBackend::pauseEffect(SoundId id) { record("pauseEffect").id = id; }
void RecordingSoundBackend::resumeEffect(SoundId id) { record("resumeEffect").id = id; }
void RecordingSoundBackend::stopEffect(SoundId id) { record("stopEffect").id = id; }
void RecordingSoundBackend::pauseAllEffects() { record("pauseAllEffects"); }
void RecordingSoundBackend::resumeAllEffects() { record("resumeAllEffects"); }
void RecordingSoundBackend::stopAllEffects() { record("stopAllEffects"); }
void RecordingSoundBackend::preloadEffect(const std::string& path) { record("preloadEffect").path = path; }
void RecordingSoundBackend::unloadEffect(const std::string& path) { record("unloadEffect").path = path; }

void RecordingSoundBackend::setEffectsVolume(float volume) {
  record("setEffectsVolume").volume = volume;
  effectsVolume_ = volume;
}

}  // namespace engine
