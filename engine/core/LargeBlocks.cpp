/*
 * An explicit M_MMAP_THRESHOLD also turns off glibc's own adjusting of that bar.
 */
#include "engine/core/LargeBlocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void keepLargeBlocksOnTheirOwnPages() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes));
#endif
}

}  // namespace engine
