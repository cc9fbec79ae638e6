// Eight bytes read as one number whose numeric order is the bytes' order
// (unsigned, the first byte most significant), so that byte strings can be
// compared eight bytes at a time.
#pragma once

#include <cstdint>
#include <cstring>

namespace segcheck {

inline uint64_t loadBigEndian(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  // std::endian is C++20; the compilers predefine the byte order.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

}  // namespace segcheck
