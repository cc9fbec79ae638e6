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

inline uint32_t loadBigEndian32(const uint8_t* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
  return word;
}

// The first `count` (0 to 8) bytes from `bytes` as the high end of a
// big-endian number, 0 behind them. Reads those bytes only.
inline uint64_t loadBigEndianPrefix(const uint8_t* bytes, int count) {
  if (count >= 8) return loadBigEndian(bytes);
  if (count >= 4) {
    // Two overlapping 4-byte loads; the bytes they share agree.
    const uint64_t head = uint64_t{loadBigEndian32(bytes)} << 32;
    const uint64_t tail = uint64_t{loadBigEndian32(bytes + count - 4)} << (8 * (8 - count));
    return head | tail;
  }
  if (count <= 0) return 0;
  const uint64_t first = uint64_t{bytes[0]} << 56;
  const uint64_t middle = uint64_t{bytes[count / 2]} << (56 - 8 * (count / 2));
  const uint64_t last = uint64_t{bytes[count - 1]} << (56 - 8 * (count - 1));
  return first | middle | last;
}

// The first `count` (0 to 16) bytes from `bytes` as a 16-byte big-endian
// number in two halves, 0 behind them. Reads those bytes only.
inline void loadBigEndianPadded(const uint8_t* bytes, int count, uint64_t& high, uint64_t& low) {
  if (count <= 8) {
    high = loadBigEndianPrefix(bytes, count);
    low = 0;
    return;
  }
  high = loadBigEndian(bytes);
  // The last 8 bytes, shifted so that byte 8 comes out on top.
  low = count == 16 ? loadBigEndian(bytes + 8)
                    : loadBigEndian(bytes + count - 8) << (8 * (16 - count));
}

// Stores `value` as 8 bytes, most significant first.
inline void storeBigEndian(uint64_t value, uint8_t* bytes) {
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
  std::memcpy(bytes, &value, sizeof value);
}

}  // namespace segcheck
