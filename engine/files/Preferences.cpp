/*
 * Keeps the settings in a map that mirrors a JSON file. The getters and store load the file on
 * first use, and a changed value rewrites the whole file at once. When the file is missing or
 * can't be used the map stays empty, and the getters return their fallbacks.
 */
#include "engine/files/Preferences.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/FileLocator.h"
#include "engine/files/JsonText.h"
#include "engine/files/SetAside.h"

namespace engine {
namespace {
constexpr const char* kFileName = "preferences.json";
}

Preferences& Preferences::shared() {
  static Preferences instance;
  return instance;
}

const std::string& Preferences::filePath() {
  ensureLoaded();
  return path_;
}

void Preferences::ensureLoaded() {
  if (!loaded_) reload();
}

void Preferences::reload() {
  // Set before anything can return early, so a missing or damaged file isn't tried again at every
  // get.
  loaded_ = true;
  values_.clear();
  // The path is fixed here: a writable directory chosen after loading takes effect only at the
  // next reload.
  path_ = FileLocator::shared().writableDirectory() + kFileName;

  std::error_code error;
  if (!std::filesystem::exists(path_, error)) return;
  std::optional<std::string> bytes = readWholeFile(path_);
  if (!bytes) {
    logLine("preferences: cannot read %s; using defaults", path_.c_str());
    return;
  }

  std::optional<picojson::value> parsed = parseJsonText(*bytes);
  if (!parsed || !parsed->is<picojson::object>()) {
    // Moved away before the next save writes to the same path, so the damaged contents can still
    // be looked at.
    std::optional<std::string> aside = setFileAside(path_, "damaged");
    logLine("preferences: %s is not a JSON object; kept as %s, starting with empty defaults", path_.c_str(),
            aside ? aside->c_str() : "(could not be moved; it will be replaced on the next set)");
    return;
  }
  for (const auto& [key, value] : parsed->get<picojson::object>()) {
    if (value.is<bool>()) values_[key] = value.get<bool>();
    else if (value.is<double>()) values_[key] = value.get<double>();
    else if (value.is<std::string>()) values_[key] = value.get<std::string>();
    // Other types are nobody's: the game writes only these three.
  }
}

bool Preferences::getBool(const std::string& key, bool fallback) {
  ensureLoaded();
  auto found = values_.find(key);
  if (found == values_.end()) return fallback;
  // Null when another type is stored: getBool on a key holding a number returns the fallback and
  // converts nothing.
  const bool* value = std::get_if<bool>(&found->second);
  return value ? *value : fallback;
}

int Preferences::getInt(const std::string& key, int fallback) {
  ensureLoaded();
  auto found = values_.find(key);
  if (found == values_.end()) return fallback;
  const double* value = std::get_if<double>(&found->second);
  // Checked before the cast, which is undefined for a double outside int's range. 2147483648 gives
  // the fallback, while 2.9 passes and is cut to 2.
  if (!value || !std::isfinite(*value) || *value < std::numeric_limits<int>::min() ||
      *value > std::numeric_limits<int>::max())
    return fallback;
  return static_cast<int>(*value);
}

std::string Preferences::getString(const std::string& key, const std::string& fallback) {
  ensureLoaded();
  auto found = values_.find(key);
  if (found == values_.end()) return fallback;
  const std::string* value = std::get_if<std::string>(&found->second);
  return value ? *value : fallback;
}

void Preferences::setBool(const std::string& key, bool value) { store(key, value); }
// A double holds every 32-bit int exactly, so getInt returns the number that was set.
void Preferences::setInt(const std::string& key, int value) { store(key, static_cast<double>(value)); }
void Preferences::setString(const std::string& key, const std::string& value) { store(key, value); }

void Preferences::store(const std::string& key, Value value) {
  // Must come before the change: a save from an unloaded map would write this one key and lose the
  // others in the file.
  ensureLoaded();
  auto found = values_.find(key);
  // An unchanged value costs no disk write. The comparison includes the type, so true stored over
  // the number 1 counts as a change.
  if (found != values_.end() && found->second == value) return;
  values_[key] = std::move(value);
  save();
}

void Preferences::save() {
  // Built from values_ alone, so entries that reload skipped for their type vanish from the file
  // at the first save.
  picojson::object document;
  // clang 14 cannot capture a structured binding, so the pair is named whole.
  for (const auto& entry : values_)
    std::visit([&](const auto& v) { document[entry.first] = picojson::value(v); }, entry.second);
  // A failed save is only logged. The new value stays in memory and reaches the disk with the next
  // change that saves.
  std::string whyNot;
  if (!writeFileAtomically(path_, picojson::value(document).serialize(true), &whyNot))
    logLine("preferences: not saved: %s", whyNot.c_str());
}

}  // namespace engine
