// Counts of the zero bits at either end of a word, for the fast paths that
// find bytes by their bits. std::countr_zero and std::countl_zero belong to
// C++20; the checker is also compiled as C++17 (check.cpp), so these stand in
// for them, with the same results: the word's width for a word of 0.
//
// GCC and Clang count with one instruction (__builtin_ctzll, __builtin_clzll);
// any other compiler (MSVC) gets the plain halving counts of
// bit_count_portable, which the tests hold to the same results.
#pragma once

#include <cstdint>
#include <type_traits>

namespace segcheck {

namespace bit_count_portable {

// Halves the span still unknown each step: 32, 16, ..., 1 bits.
constexpr int countTrailingZeros(uint64_t word) {
  if (word == 0) return 64;
  int count = 0;
  for (int span = 32; span > 0; span /= 2) {
    const uint64_t low = word & ((uint64_t{1} << span) - 1);
    if (low == 0) {
      count += span;
      word >>= span;
    }
  }
  return count;
}

constexpr int countLeadingZeros(uint64_t word) {
  if (word == 0) return 64;
  int count = 0;
  for (int span = 32; span > 0; span /= 2) {
    if ((word >> (64 - span)) == 0) {
      count += span;
      word <<= span;
    }
  }
  return count;
}

}  // namespace bit_count_portable

template <typename Word>
constexpr int countTrailingZeros(Word word) {
  static_assert(std::is_unsigned_v<Word> && sizeof(Word) <= 8,
                "an unsigned word of at most 64 bits");
  if (word == 0) return static_cast<int>(sizeof(Word) * 8);
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_ctzll(static_cast<unsigned long long>(word));
#else
  return bit_count_portable::countTrailingZeros(static_cast<uint64_t>(word));
#endif
}

template <typename Word>
constexpr int countLeadingZeros(Word word) {
  static_assert(std::is_unsigned_v<Word> && sizeof(Word) <= 8,
                "an unsigned word of at most 64 bits");
  constexpr int kWidth = static_cast<int>(sizeof(Word) * 8);
  if (word == 0) return kWidth;
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_clzll(static_cast<unsigned long long>(word)) - (64 - kWidth);
#else
  return bit_count_portable::countLeadingZeros(static_cast<uint64_t>(word)) - (64 - kWidth);
#endif
}

}  // namespace segcheck
