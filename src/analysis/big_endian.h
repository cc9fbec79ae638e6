// Eight bytes read as one number whose numeric order is the bytes' order
// (unsigned, the first byte most significant), so that byte strings can be
// compared eight bytes at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace segcheck {

inline uint64_t loadBigEndian(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

}  // namespace segcheck
