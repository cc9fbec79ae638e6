// Finding the bytes that stop a line for the reader, CR (13) and 26, many
// bytes at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/text_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace segcheck {

namespace line_stop_detail {

inline constexpr uint64_t kEveryByte = 0x0101010101010101;

// A top bit in every byte of `word` that is 0, and perhaps in bytes stored
// behind such a byte; the first byte flagged is always a true 0.
inline uint64_t zeroBytes(uint64_t word) {
  return (word - kEveryByte) & ~word & (kEveryByte << 7);
}

// Where the first CR or 26 lies among the 8 bytes from `bytes`; 8 when
// neither.
inline std::size_t lineStopIn8(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  const uint64_t stops =
      zeroBytes(word ^ (kEveryByte * kCarriageReturn)) | zeroBytes(word ^ (kEveryByte * kEofMark));
  if (stops == 0) return 8;
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(stops)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(stops)) / 8;
  }
}

}  // namespace line_stop_detail

// Where the first CR or 26 lies among the 16 bytes from `bytes`; 16 when
// neither. Reads all 16.
inline std::size_t lineStopIn16(const uint8_t* bytes) {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i stops =
      _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kCarriageReturn))),
                   _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kEofMark))));
  const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(stops)) | (1u << 16);
  return static_cast<std::size_t>(std::countr_zero(found));
#else
  const std::size_t first = line_stop_detail::lineStopIn8(bytes);
  return first < 8 ? first : 8 + line_stop_detail::lineStopIn8(bytes + 8);
#endif
}

// The line bytes among the 16 from `bytes`, one bit per byte (bit k for
// byte k): CRs and 26s in `stops`, CRs alone in `returns`, LFs in `feeds`.
// Reads all 16.
struct LineBits16 {
  uint32_t stops;
  uint32_t returns;
  uint32_t feeds;
};

inline LineBits16 lineBitsIn16(const uint8_t* bytes) {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const auto bitsOf = [&block](uint8_t value) {
    const __m128i equal = _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(value)));
    return static_cast<uint32_t>(_mm_movemask_epi8(equal));
  };
  const uint32_t returns = bitsOf(kCarriageReturn);
  return {returns | bitsOf(kEofMark), returns, bitsOf(kLineFeed)};
#else
  LineBits16 bits{0, 0, 0};
  for (int k = 0; k < 16; ++k) {
    bits.returns |= static_cast<uint32_t>(bytes[k] == kCarriageReturn) << k;
    bits.stops |= static_cast<uint32_t>(bytes[k] == kCarriageReturn || bytes[k] == kEofMark) << k;
    bits.feeds |= static_cast<uint32_t>(bytes[k] == kLineFeed) << k;
  }
  return bits;
#endif
}

// The same over 64 bytes, and beside them `lows`: the bytes of 32 and less
// (blanks and the 26), none of which can begin a word.
struct LineBits64 {
  uint64_t stops;
  uint64_t returns;
  uint64_t feeds;
  uint64_t lows;
};

inline LineBits64 lineBitsIn64(const uint8_t* bytes) {
  LineBits64 bits{0, 0, 0, 0};
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(32);
  for (int part = 0; part < 4; ++part) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const auto bitsOf = [](__m128i equal, int at) {
      return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(equal))) << at;
    };
    const int at = 16 * part;
    const __m128i returns =
        _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kCarriageReturn)));
    const __m128i eofs = _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kEofMark)));
    bits.returns |= bitsOf(returns, at);
    bits.stops |= bitsOf(_mm_or_si128(returns, eofs), at);
    bits.feeds |= bitsOf(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kLineFeed))), at);
    // Unsigned byte <= 32: the larger of it and 32 is 32.
    bits.lows |= bitsOf(_mm_cmpeq_epi8(_mm_max_epu8(block, space), space), at);
  }
#else
  for (int k = 0; k < 64; ++k) {
    const uint64_t bit = uint64_t{1} << k;
    if (bytes[k] == kCarriageReturn) bits.returns |= bit;
    if (bytes[k] == kCarriageReturn || bytes[k] == kEofMark) bits.stops |= bit;
    if (bytes[k] == kLineFeed) bits.feeds |= bit;
    if (bytes[k] <= 32) bits.lows |= bit;
  }
#endif
  return bits;
}

// Where the first CR or 26 lies among `count` bytes; `count` when neither.
// Never reads past `count`.
inline std::size_t findLineStop(const uint8_t* bytes, std::size_t count) {
  std::size_t at = 0;
  for (; at + 16 <= count; at += 16) {
    const std::size_t stop = lineStopIn16(bytes + at);
    if (stop < 16) return at + stop;
  }
  for (; at < count; ++at) {
    if (bytes[at] == kCarriageReturn || bytes[at] == kEofMark) return at;
  }
  return count;
}

}  // namespace segcheck
