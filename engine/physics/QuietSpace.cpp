/*
 * Creates a Chipmunk space while the process's standard output points at /dev/null, then restores
 * it.
 */
#include "engine/physics/QuietSpace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine::physics_detail {

cpSpace* newQuietSpace() {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && sink >= 0) dup2(sink, STDOUT_FILENO);
  cpSpace* space = cpSpaceNew();
  // Buffered greeting text must drain before the real output returns.
  std::fflush(stdout);
  if (saved >= 0) {
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }
  if (sink >= 0) close(sink);
  return space;
}

}  // namespace engine::physics_detail
