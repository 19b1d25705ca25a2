/*
 * Renames a file within its own folder to a free name built from its path, a label and the UTC
 * second.
 */
#include "engine/files/SetAside.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

std::optional<std::string> setFileAside(const std::string& path, std::string_view label) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);

  std::string base = path + "." + std::string(label) + "-" + stamp;
  std::error_code error;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    // symlink_status looks at the link itself, so even a dangling link counts as a taken name and
    // the next counter is tried.
    if (fs::exists(fs::symlink_status(target, error))) continue;
    fs::rename(path, target, error);
    if (error) return std::nullopt;
    return target;
  }
  return std::nullopt;
}

}  // namespace engine
