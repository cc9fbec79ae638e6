// Counts of the zero bits at either end of a word, for the fast paths that
// find bytes by their bits. std::countr_zero and std::countl_zero belong to
// C++20; the checker is also compiled as C++17 (check.cpp), so these stand in
// for them, with the same results: the word's width for a word of 0.
#pragma once

#include <cstdint>
#include <type_traits>

namespace segcheck {

template <typename Word>
constexpr int countTrailingZeros(Word word) {
  static_assert(std::is_unsigned_v<Word> && sizeof(Word) <= 8,
                "an unsigned word of at most 64 bits");
  if (word == 0) return static_cast<int>(sizeof(Word) * 8);
  return __builtin_ctzll(static_cast<unsigned long long>(word));
}

template <typename Word>
constexpr int countLeadingZeros(Word word) {
  static_assert(std::is_unsigned_v<Word> && sizeof(Word) <= 8,
                "an unsigned word of at most 64 bits");
  constexpr int kWidth = static_cast<int>(sizeof(Word) * 8);
  if (word == 0) return kWidth;
  return __builtin_clzll(static_cast<unsigned long long>(word)) - (64 - kWidth);
}

}  // namespace segcheck
