#pragma once
// Debian's Chipmunk is a debug build that greets every new space with two
// lines on standard output, which belongs to the host's own output. This
// makes a space with standard output briefly sent to /dev/null.

#include <chipmunk/chipmunk.h>

namespace engine::physics_detail {

cpSpace* newQuietSpace();

}  // namespace engine::physics_detail
