// TextStore: the checker's text and the word under test, in one byte array
// addressed by position: the text at 1..n, "." at n+1, zeros behind it up to
// kTextCapacity, and the word area from kWordPosition on. It is padded past
// the word area so that comparisons may load 8 bytes at a time without
// leaving the array. How the instance file fills it is in
// analysis/instance_reading.h.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/constants.h"

namespace segcheck {

struct TextStore {
  static constexpr int kSize = kWordPosition + kMaxWordLength + 16;

  uint8_t operator[](int position) const { return bytes[position]; }
  uint8_t& operator[](int position) { return bytes[position]; }
  const uint8_t* at(int position) const { return bytes.data() + position; }
  void clear() { bytes.fill(0); }

  std::array<uint8_t, kSize> bytes{};
};

}  // namespace segcheck
