// Unsigned 128-bit numbers as two 64-bit halves, for the 16-byte sort keys
// and the hash of a word: compared, cut to their high bits and made by a
// 64 x 64-bit multiply.
//
// Where the compiler has a 128-bit integer (GCC and Clang on 64-bit
// targets: __SIZEOF_INT128__) each operation is that integer's, a few
// instructions without a jump. Elsewhere (32-bit targets, MSVC) it is the
// plain definition of wide_number_portable, which the tests hold to the
// same results.
#pragma once

#include <cstdint>

namespace segcheck {

struct WideNumber {
  uint64_t high;
  uint64_t low;
};

namespace wide_number_portable {

inline bool before(const WideNumber& a, const WideNumber& b) {
  return a.high < b.high || (a.high == b.high && a.low < b.low);
}

// The top `bits` (1 to 127) bits of the number, the rest cleared.
inline WideNumber keepHighBits(const WideNumber& number, int bits) {
  const int cleared = 128 - bits;
  if (cleared >= 64) return {number.high & (~uint64_t{0} << (cleared - 64)), 0};
  return {number.high, number.low & (~uint64_t{0} << cleared)};
}

// The full product, from the four products of the 32-bit halves.
inline WideNumber multiplyWide(uint64_t a, uint64_t b) {
  const uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
  const uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
  const uint64_t lowLow = aLow * bLow;
  const uint64_t lowHigh = aLow * bHigh;
  const uint64_t highLow = aHigh * bLow;
  const uint64_t highHigh = aHigh * bHigh;
  // Bits 32 to 95 of the product, at most three 32-bit numbers' sum.
  const uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & 0xFFFFFFFF)};
}

}  // namespace wide_number_portable

#if defined(__SIZEOF_INT128__)

namespace wide_number_detail {
__extension__ using Wide = unsigned __int128;

inline Wide join(const WideNumber& number) {
  return (Wide{number.high} << 64) | number.low;
}
inline WideNumber split(Wide wide) {
  return {static_cast<uint64_t>(wide >> 64), static_cast<uint64_t>(wide)};
}
}  // namespace wide_number_detail

inline bool operator<(const WideNumber& a, const WideNumber& b) {
  return wide_number_detail::join(a) < wide_number_detail::join(b);
}

inline WideNumber keepHighBits(const WideNumber& number, int bits) {
  using wide_number_detail::Wide;
  return wide_number_detail::split(wide_number_detail::join(number) & (~Wide{0} << (128 - bits)));
}

inline WideNumber multiplyWide(uint64_t a, uint64_t b) {
  using wide_number_detail::Wide;
  return wide_number_detail::split(Wide{a} * b);
}

#else

inline bool operator<(const WideNumber& a, const WideNumber& b) {
  return wide_number_portable::before(a, b);
}

using wide_number_portable::keepHighBits;
using wide_number_portable::multiplyWide;

#endif

inline bool operator>(const WideNumber& a, const WideNumber& b) {
  return b < a;
}

}  // namespace segcheck
