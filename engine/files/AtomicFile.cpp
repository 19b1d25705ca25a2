/*
 * Replaces a file by way of a temporary one. Writing, flushing and renaming each run only if the
 * steps before them succeeded; the descriptor is closed either way, and a failure ends in one
 * place that deletes the temporary file.
 */
#include "engine/files/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {
namespace {

// "a.json" gives ".", "/a.json" gives "/" and "/d/a.json" gives "/d".
std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Reads errno, so call it straight after the failed step.
bool fail(std::string* whyNot, const char* step, const std::string& path) {
  if (whyNot) *whyNot = std::string(step) + " '" + path + "': " + std::strerror(errno);
  return false;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // A write may take only part of the bytes; the loop drops those taken and goes on with the
    // rest.
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* whyNot) {
  std::string temporary = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return fail(whyNot, "create a temporary file beside", path);

  bool ok = writeAll(fd, bytes);
  if (!ok) fail(whyNot, "write", temporary);
  if (ok && ::fsync(fd) != 0) ok = fail(whyNot, "flush", temporary);
  // mkstemp makes the file private (0600); user files here are private anyway.
  if (::close(fd) != 0 && ok) ok = fail(whyNot, "close", temporary);
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) ok = fail(whyNot, "rename over", path);
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }

  // The target is already replaced, so a failure from here on doesn't change the result.
  int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    ::fsync(folder);  // best effort: some file systems refuse to sync a folder
    ::close(folder);
  }
  return true;
}

}  // namespace engine
