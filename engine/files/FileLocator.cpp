/*
 * Turns names into paths and reads files whole. Directories are stored with a trailing slash, so a
 * path is made by plain joining. readFile searches through fullPathFor and hands the result to
 * readWholeFile, which also serves callers that have a path already. The writable directory is
 * decided on first use and then kept until it is set.
 */
#include "engine/files/FileLocator.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string withTrailingSlash(std::string directory) {
  // Empty stays empty: a slash added to it would turn the current directory into the file system's
  // root.
  if (!directory.empty() && directory.back() != '/') directory.push_back('/');
  return directory;
}

bool isFile(const std::string& path) {
  // With an error code, a path that can't be examined counts as no file instead of throwing.
  std::error_code error;
  return fs::is_regular_file(path, error);
}

}  // namespace

FileLocator& FileLocator::shared() {
  static FileLocator instance;
  return instance;
}

void FileLocator::setResourceRoot(std::string directory) { root_ = withTrailingSlash(std::move(directory)); }

void FileLocator::addSearchPath(std::string path) { searchPaths_.push_back(withTrailingSlash(std::move(path))); }

std::string FileLocator::resolvedSearchPath(const std::string& path) const {
  // Resolved at each lookup, not when added, so a resource root set later also applies to the
  // search paths already there.
  if (!path.empty() && path.front() == '/') return path;
  return root_ + path;
}

std::string FileLocator::fullPathFor(std::string_view name) const {
  if (name.empty()) return {};
  std::string wanted(name);
  if (wanted.front() == '/') return isFile(wanted) ? wanted : std::string{};
  // The first match wins. With root "res/" and search path "img/", "a.png" is tried as
  // "res/img/a.png" and then as "res/a.png".
  for (const auto& searchPath : searchPaths_) {
    std::string candidate = resolvedSearchPath(searchPath) + wanted;
    if (isFile(candidate)) return candidate;
  }
  std::string candidate = root_ + wanted;
  return isFile(candidate) ? candidate : std::string{};
}

std::optional<std::string> readWholeFile(const std::string& path) {
  // Plain calls with result codes: a stream would throw on a directory, and
  // opening a pipe would wait for a writer.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat status {};
  std::optional<std::string> bytes;
  // Asks the open descriptor, not the path, so the file checked is the one read. Folders and pipes
  // leave the result empty.
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    // Set before reading, so an empty file gives an empty string, not nothing.
    bytes.emplace();
    char buffer[64 * 1024];
    for (;;) {
      const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
      if (got > 0) {
        bytes->append(buffer, static_cast<size_t>(got));
      } else if (got == 0) {
        break;
      } else if (errno != EINTR) {
        // A failure part-way drops what was read, so a caller never takes a cut-off file for a
        // whole one.
        bytes.reset();
        break;
      }
    }
  }
  ::close(descriptor);
  return bytes;
}

std::optional<std::string> FileLocator::readFile(std::string_view name) const {
  std::string path = fullPathFor(name);
  if (path.empty()) return std::nullopt;
  return readWholeFile(path);
}

const std::string& FileLocator::writableDirectory() const {
  if (writable_.empty()) {
    char* pref = application_.empty() ? nullptr : SDL_GetPrefPath(organisation_.c_str(), application_.c_str());
    if (pref) {
      writable_ = withTrailingSlash(pref);
      // SDL allocates the path for the caller to free, which is done after it has been copied.
      SDL_free(pref);
    } else {
      // No home directory to be had, or no names for a folder in it: the
      // current directory still works.
      logLine("files: no per-app preference path (%s); writing to the current directory",
              application_.empty() ? "the host named no application" : SDL_GetError());
      std::error_code error;
      writable_ = withTrailingSlash(fs::current_path(error).string());
    }
  }
  return writable_;
}

void FileLocator::setApplicationFolder(std::string organisation, std::string application) {
  organisation_ = std::move(organisation);
  application_ = std::move(application);
}

bool FileLocator::setWritableDirectory(std::string directory) {
  if (directory.empty()) return false;
  std::error_code error;
  fs::create_directories(directory, error);
  // Tests for the directory itself, since create_directories also returns false when it already
  // exists.
  if (!fs::is_directory(directory, error)) {
    logLine("files: cannot use '%s' as the writable directory", directory.c_str());
    return false;
  }
  writable_ = withTrailingSlash(std::move(directory));
  return true;
}

}  // namespace engine
