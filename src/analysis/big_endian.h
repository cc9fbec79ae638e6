// Eight bytes read as one number whose numeric order is the bytes' order
// (unsigned, the first byte most significant), so that byte strings can be
// compared eight bytes at a time; and the byte reversal between that number
// and the little-endian one that a plain load gives on x86.
//
// GCC and Clang swap with one instruction (__builtin_bswap64) where they
// predefine the byte order; any other compiler (MSVC) gets the plain
// definitions of big_endian_portable, which the tests hold to the same
// results.
#pragma once

#include <cstdint>
#include <cstring>

namespace segcheck {

namespace big_endian_portable {

// The bytes one by one, the first most significant: the same on a machine
// of either byte order.
inline uint64_t loadBigEndian(const uint8_t* bytes) {
  uint64_t word = 0;
  for (int k = 0; k < 8; ++k) word = (word << 8) | bytes[k];
  return word;
}

inline uint64_t reverseBytes(uint64_t word) {
  uint64_t reversed = 0;
  for (int k = 0; k < 8; ++k) {
    reversed = (reversed << 8) | (word & 0xFF);
    word >>= 8;
  }
  return reversed;
}

}  // namespace big_endian_portable

#if (defined(__GNUC__) || defined(__clang__)) && defined(__BYTE_ORDER__)

inline uint64_t reverseBytes(uint64_t word) {
  return __builtin_bswap64(word);
}

inline uint64_t loadBigEndian(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  // std::endian is C++20; the compilers predefine the byte order.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

#else

using big_endian_portable::loadBigEndian;
using big_endian_portable::reverseBytes;

#endif

}  // namespace segcheck
