#include "DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace host {

DirectoryLock lockDataDirectory(const std::string& directory) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path += "cleavix.lock";
  // Kept open on purpose: the lock lives as long as the descriptor.
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) return DirectoryLock::Unusable;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return DirectoryLock::Taken;
  const bool held = errno == EWOULDBLOCK;
  ::close(descriptor);
  return held ? DirectoryLock::InUse : DirectoryLock::Unusable;
}

}  // namespace host
