#pragma once
// Text and colour utilities of the layouts, and the reloading of skeletal
// animation files (kept as a registry of their file names: the game draws
// no skeletal animation).

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

class LayoutUtil : public engine::Node {
 public:
  struct ArmatureFiles {
    std::string imageFile, plistFile, configFile;
  };

  static bool isEmpty(const std::vector<engine::Node*>& nodes) { return nodes.empty(); }
  // Replaces every `from` in `text` by `to`, in place, and returns a copy.
  // The search goes on after each inserted `to`, so replaced text is never
  // searched again. An empty `from` changes nothing.
  static std::string strReplace(std::string& text, const std::string& from, const std::string& to);
  // "1.2.3" gives 1, 2, 3; "2.10" gives 2, 10 and leaves patch as it was.
  // Each part is read as C's atoi reads; null outputs are skipped.
  static void parseVer(const std::string& version, int* major, int* minor, int* patch);
  // "#FF8000" and "ff8000" give (255, 128, 0). Text that is not a
  // hexadecimal number reads its leading hexadecimal digits (none: black).
  static engine::Color3 convertHexToColor3B(const std::string& text);

  static void loadArmatureFile(const std::string& imageFile, const std::string& plistFile,
                               const std::string& configFile);
  // What loadArmatureFile registered for a configuration file.
  static std::optional<ArmatureFiles> armatureFilesFor(const std::string& configFile);
};
