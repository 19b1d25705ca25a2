/*
 * Makes a uniquely named folder in the system's temporary directory, makes it the shared
 * FileLocator's writable directory, and deletes it with its contents in the destructor.
 */
#include "ScratchDataFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "engine/files/FileLocator.h"

namespace solve {

ScratchDataFolder::ScratchDataFolder() : owner_(::getpid()) {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "cleavix-tool-XXXXXX").string();
  // mkdtemp writes the final name into pattern; on failure path_ stays empty, which the destructor
  // takes as nothing to remove.
  if (error || !::mkdtemp(pattern.data())) return;
  path_ = pattern;
  engine::FileLocator::shared().setWritableDirectory(path_);
}

ScratchDataFolder::~ScratchDataFolder() {
  if (path_.empty() || ::getpid() != owner_) return;
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

}  // namespace solve
