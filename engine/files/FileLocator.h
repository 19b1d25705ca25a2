#pragma once
// Where the game's files are: the read-only resource folder with its search
// paths, and the writable directory for the database and the user defaults.
//
//   auto& files = engine::FileLocator::shared();
//   files.addSearchPath("partsImage");           // under the resource root
//   std::string path = files.fullPathFor("popup.csb");   // "" when missing
//
// Main thread only, like the rest of the engine.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileLocator {
 public:
  static FileLocator& shared();

  // The resource folder. Relative search paths and names resolve under it;
  // empty means the current directory.
  void setResourceRoot(std::string directory);
  const std::string& resourceRoot() const { return root_; }

  // Appends at the end of the search order. A relative path is taken under
  // the resource root, an absolute one as it is.
  void addSearchPath(std::string path);
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }
  void clearSearchPaths() { searchPaths_.clear(); }

  // The full path of an existing file, or "" when there is none. An absolute
  // name is checked as it is; a relative one is tried under each search path
  // in order, then under the resource root.
  std::string fullPathFor(std::string_view name) const;
  bool exists(std::string_view name) const { return !fullPathFor(name).empty(); }
  // The file's bytes, or nothing when it is missing or cannot be read.
  std::optional<std::string> readFile(std::string_view name) const;

  // The app's writable directory, always ending with '/'. Unless set, SDL's
  // per-app preference path for the names the host gave (created on first
  // use); without names, the current directory.
  const std::string& writableDirectory() const;
  // The host's names for that preference path (the user's data folder
  // <organisation>/<application>). Only a writable directory not yet
  // decided follows them.
  void setApplicationFolder(std::string organisation, std::string application);
  // Creates the directory when it is missing; false (and nothing changes)
  // when it cannot be created.
  bool setWritableDirectory(std::string directory);

 private:
  FileLocator() = default;
  std::string resolvedSearchPath(const std::string& path) const;

  std::string root_;
  std::vector<std::string> searchPaths_;
  std::string organisation_;
  std::string application_;
  mutable std::string writable_;
};

// Reads a whole file by its path (no search); nothing when it can't be read.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace engine
