// The bytes that shape the text files' reading, and the reading's unit.
#pragma once

#include <cstdint>

namespace segcheck {

// The byte that ends the data for the line-oriented reading operations, and
// what `readChar` returns once the data are exhausted.
inline constexpr uint8_t kEofMark = 26;
inline constexpr uint8_t kCarriageReturn = 13;
inline constexpr uint8_t kLineFeed = 10;
// What the reading skips before a dictionary word (`endAfterBlanks`): every
// byte from 0 to 32 except the end-of-file mark.
inline constexpr bool isBlank(uint8_t byte) {
  return byte <= 32 && byte != kEofMark;
}
// The most bytes one `readChunk` returns.
inline constexpr int kChunkLength = 255;

}  // namespace segcheck
