#pragma once
// Damaged copies of a shipped layout, put where the game finds them before
// the real one: what a broken installation or a bad update hands a screen.

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/files/FileLocator.h"
#include "engine/layout/LayoutFile.h"
#include "files/TempDir.h"

namespace layout_damage {

struct Damage {
  const char* name;
  std::function<std::string(std::string)> apply;
};
inline void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

// Nothing left, the second half gone, the timeline cut off, and every
// fifth byte of the middle third flipped.
inline std::vector<Damage> kinds() {
  return {Damage{"Empty", [](std::string) { return std::string(); }},
          Damage{"CutInHalf", [](std::string b) { return b.substr(0, b.size() / 2); }},
          Damage{"NoTimeline", [](std::string b) { return b.substr(0, b.size() - 40); }},
          Damage{"ScrambledMiddle", [](std::string b) {
                   for (std::size_t i = b.size() / 3; i < b.size() * 2 / 3; i += 5) b[i] ^= 0x5a;
                   return b;
                 }}};
}

// Writes `file` of `resourceDir`, damaged, into `folder` and puts `folder`
// first among the search paths; false when the real file is not there.
inline bool placeDamagedCopy(const std::string& resourceDir, const std::string& file, const files_test::TempDir& folder,
                             const Damage& damage) {
  const std::string bytes = files_test::readFile(resourceDir + "/" + file);
  if (bytes.size() <= 100) return false;
  files_test::writeFile(folder / file, damage.apply(bytes));
  engine::FileLocator& files = engine::FileLocator::shared();
  const std::vector<std::string> paths = files.searchPaths();
  files.clearSearchPaths();
  files.addSearchPath(folder.path());
  for (const std::string& path : paths) files.addSearchPath(path);
  engine::LayoutFileCache::shared().purge();
  return true;
}

}  // namespace layout_damage
