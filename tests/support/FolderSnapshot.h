#pragma once
// The files of a data directory, kept aside and put back as they were (the
// database, its journal if any, the defaults, the activity's records): the
// state before a run that a test kills and repeats.

#include <filesystem>
#include <string>

#include "ChildProcess.h"

namespace test_support {

class FolderSnapshot {
 public:
  explicit FolderSnapshot(std::string folder) : folder_(std::move(folder)) {
    std::filesystem::copy(folder_, kept_.path(), std::filesystem::copy_options::recursive);
  }
  void restore() const {
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) std::filesystem::remove_all(entry.path());
    std::filesystem::copy(kept_.path(), folder_, std::filesystem::copy_options::recursive);
  }

 private:
  std::string folder_;
  TemporaryDirectory kept_;
};

}  // namespace test_support
