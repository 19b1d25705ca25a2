#pragma once
// Pictures' pixels are large blocks that come and go with every screen. The
// C library's allocator gives a large block pages of its own, but raises its
// bar for that each time such a block is freed; so later pixels come from
// its heaps, which keep their pages after the pixels are freed, and a long
// run's memory creeps up screen by screen. A fixed bar keeps every block of
// kLargeBlockBytes or more on pages of its own, given back when it is freed.

#include <cstddef>

namespace engine {

inline constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 20;

// Once per process, before the first picture (the graphics device does it
// when it opens); nothing where the C library has no such bar.
void keepLargeBlocksOnTheirOwnPages();

}  // namespace engine
