#pragma once
// Persistent user defaults: a few typed values by key that survive restarts
// ("foxFlag", "SOUND_SWITCH").
//
// They live in one JSON file, "preferences.json", in the writable directory
// (FileLocator). The file is read on first use and rewritten atomically on
// every set that changes a value, so there is no flush to forget: the game
// sets a key a handful of times per install. A file that is not a JSON
// object is set aside (renamed, never overwritten; see SetAside.h) with one
// log line, and the defaults start empty.
//
// Main thread only. A getter whose key is missing, or holds another type,
// returns the fallback.

#include <map>
#include <string>
#include <variant>

namespace engine {

class Preferences {
 public:
  static Preferences& shared();

  bool getBool(const std::string& key, bool fallback = false);
  void setBool(const std::string& key, bool value);
  int getInt(const std::string& key, int fallback = 0);
  void setInt(const std::string& key, int value);
  std::string getString(const std::string& key, const std::string& fallback = {});
  void setString(const std::string& key, const std::string& value);

  // Reads the file again, from the current writable directory, as a restart
  // would. Values not yet written are lost (there are none: sets write).
  void reload();

  // The file's full path (in the writable directory at the last load).
  const std::string& filePath();

 private:
  // A JSON true/false, number or string.
  using Value = std::variant<bool, double, std::string>;

  Preferences() = default;
  void ensureLoaded();
  void store(const std::string& key, Value value);
  void save();

  bool loaded_ = false;
  std::string path_;
  std::map<std::string, Value> values_;
};

}  // namespace engine
