/*
 * Replaces text, reads version numbers and colours, and keeps the file names of skeletal
 * animations in one map for the whole process, keyed by configuration file.
 */
#include "ui/LayoutUtil.h"

#include <cstdint>
#include <cstdlib>
#include <map>

namespace {

// The map is built on first use, so the order of static initialisation doesn't matter. Access to
// it takes no lock.
std::map<std::string, LayoutUtil::ArmatureFiles>& armatureRegistry() {
  static std::map<std::string, LayoutUtil::ArmatureFiles> registry;
  return registry;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string LayoutUtil::strReplace(std::string& text, const std::string& from, const std::string& to) {
  // An empty text is found at every position, so the loop below would never end.
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void LayoutUtil::parseVer(const std::string& version, int* major, int* minor, int* patch) {
  int* outputs[] = {major, minor, patch};
  std::string rest = version;
  for (int* output : outputs) {
    // Takes the value of a null output, so that the later parts still reach their own outputs.
    int scratch = 0;
    int& target = output ? *output : scratch;
    const std::size_t dot = rest.find('.');
    // An empty part reads as 0: "1..3" gives 1, 0, 3.
    target = std::atoi(rest.substr(0, dot).c_str());
    if (dot == std::string::npos) return;
    rest = rest.substr(dot + 1);
  }
}

engine::Color3 LayoutUtil::convertHexToColor3B(const std::string& text) {
  std::string digits = text;
  strReplace(digits, "#", "");
  std::uint32_t n = 0;
  for (char c : digits) {
    const int digit = hexDigit(c);
    if (digit < 0) break;
    // Longer input wraps, and only the last six digits count: "12FF8000" gives the colour of
    // "FF8000". Short forms are not expanded, so "FFF" gives (0, 15, 255).
    n = n * 16 + static_cast<std::uint32_t>(digit);
  }
  return {static_cast<std::uint8_t>((n >> 16) % 256), static_cast<std::uint8_t>((n >> 8) % 256),
          static_cast<std::uint8_t>(n % 256)};
}

void LayoutUtil::loadArmatureFile(const std::string& imageFile, const std::string& plistFile,
                                  const std::string& configFile) {
  // Loading the same configuration file again replaces the names kept before.
  armatureRegistry().erase(configFile);
  armatureRegistry()[configFile] = {imageFile, plistFile, configFile};
}

std::optional<LayoutUtil::ArmatureFiles> LayoutUtil::armatureFilesFor(const std::string& configFile) {
  const auto found = armatureRegistry().find(configFile);
  if (found == armatureRegistry().end()) return std::nullopt;
  // The caller gets a copy, which later loads don't change.
  return found->second;
}
