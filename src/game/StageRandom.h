#pragma once
// The 48-bit linear congruential generator of the C library's lrand48, kept
// per stage so that a run with a fixed seed (the host's --seed) plays the
// same way every time.

#include <cstdint>

class StageRandom {
 public:
  explicit StageRandom(long seed = 0) { reseed(seed); }
  // As srand48: the seed's 32 bits above the fixed low word 0x330E.
  void reseed(long seed) { state_ = ((static_cast<std::uint64_t>(seed) & 0xFFFFFFFFu) << 16) | 0x330Eu; }
  // As lrand48: the next 31-bit number.
  long next() {
    state_ = (state_ * 0x5DEECE66Dull + 0xBu) & ((1ull << 48) - 1);
    return static_cast<long>(state_ >> 17);
  }

 private:
  std::uint64_t state_ = 0;
};
