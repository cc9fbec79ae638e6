// Finding the bytes that stop a line for the reader, CR (13) and 26, many
// bytes at a time.
//
// With SSE2 (every x86-64 compiler; see textio/byte_block.h) 16 bytes are
// compared at once; without it (a 32-bit x86 build without -msse2) the
// plain byte-by-byte definitions of line_stop_portable stand in, which the
// tests hold to the same results.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/bit_count.h"
#include "textio/byte_block.h"
#include "textio/text_bytes.h"

namespace segcheck {

// The line bytes among the 16 from `bytes`, one bit per byte (bit k for
// byte k): CRs and 26s in `stops`, CRs alone in `returns`, LFs in `feeds`.
struct LineBits16 {
  uint32_t stops;
  uint32_t returns;
  uint32_t feeds;
};

// The line bytes among the 64 from `bytes`, one bit per byte (bit k for
// byte k): CRs in `returns`, and in `lows` the bytes of 32 and less (the
// blanks, CR and LF among them, and the 26); `holdsEofMark` tells whether
// a 26 is among them.
struct LineBits64 {
  uint64_t returns;
  uint64_t lows;
  bool holdsEofMark;
};

namespace line_stop_portable {

inline std::size_t lineStopIn16(const uint8_t* bytes) {
  for (std::size_t at = 0; at < 16; ++at) {
    if (bytes[at] == kCarriageReturn || bytes[at] == kEofMark) return at;
  }
  return 16;
}

inline LineBits16 lineBitsIn16(const uint8_t* bytes) {
  LineBits16 bits{0, 0, 0};
  for (int at = 0; at < 16; ++at) {
    const uint32_t bit = uint32_t{1} << at;
    if (bytes[at] == kCarriageReturn) bits.returns |= bit;
    if (bytes[at] == kCarriageReturn || bytes[at] == kEofMark) bits.stops |= bit;
    if (bytes[at] == kLineFeed) bits.feeds |= bit;
  }
  return bits;
}

inline LineBits64 lineBitsIn64(const uint8_t* bytes) {
  LineBits64 bits{0, 0, false};
  for (int at = 0; at < 64; ++at) {
    const uint64_t bit = uint64_t{1} << at;
    if (bytes[at] == kCarriageReturn) bits.returns |= bit;
    if (bytes[at] <= 32) bits.lows |= bit;
    if (bytes[at] == kEofMark) bits.holdsEofMark = true;
  }
  return bits;
}

}  // namespace line_stop_portable

#if SEGCHECK_HAVE_SSE2

// Where the first CR or 26 lies among the 16 bytes from `bytes`; 16 when
// neither. Reads all 16.
inline std::size_t lineStopIn16(const uint8_t* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i stops =
      _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kCarriageReturn))),
                   _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kEofMark))));
  const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(stops)) | (1u << 16);
  return static_cast<std::size_t>(countTrailingZeros(found));
}

// The line bits of the 16 bytes from `bytes` (LineBits16). Reads all 16.
inline LineBits16 lineBitsIn16(const uint8_t* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const auto bitsOf = [&block](uint8_t value) {
    const __m128i equal = _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(value)));
    return static_cast<uint32_t>(_mm_movemask_epi8(equal));
  };
  const uint32_t returns = bitsOf(kCarriageReturn);
  return {returns | bitsOf(kEofMark), returns, bitsOf(kLineFeed)};
}

// The line bits of the 64 bytes from `bytes` (LineBits64). Reads all 64.
inline LineBits64 lineBitsIn64(const uint8_t* bytes) {
  LineBits64 bits{0, 0, false};
  const __m128i space = _mm_set1_epi8(32);
  __m128i eofs = _mm_setzero_si128();
  for (int part = 0; part < 4; ++part) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const auto bitsOf = [](__m128i equal, int at) {
      return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(equal))) << at;
    };
    const int at = 16 * part;
    bits.returns |=
        bitsOf(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kCarriageReturn))), at);
    // Unsigned byte <= 32: the larger of it and 32 is 32.
    bits.lows |= bitsOf(_mm_cmpeq_epi8(_mm_max_epu8(block, space), space), at);
    eofs = _mm_or_si128(eofs, _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kEofMark))));
  }
  bits.holdsEofMark = _mm_movemask_epi8(eofs) != 0;
  return bits;
}

#else

using line_stop_portable::lineBitsIn16;
using line_stop_portable::lineBitsIn64;
using line_stop_portable::lineStopIn16;

#endif

// Of 64 bytes that begin with a line whose first byte is above 32, the CRs
// of the lines that can be served one after another from there, one bit
// each: a line is served when its CR lies among the 64 bytes, and each line
// after the first begins two bytes behind the CR before it, behind one
// blank other than CR (as a rule the LF) and at a byte above 32. The first
// line that is not so ends the run. None when a 26 is among the 64 bytes:
// the data end there, and the lines before it are read the long way.
inline uint64_t plainLineEnds(const LineBits64& bits) {
  // Bit k: byte k+1 is a blank other than CR (which would end a line of its
  // own) and byte k+2 is above 32. (For the last two bytes it is not known,
  // and not needed: no CR of the 64 lies behind them.)
  const uint64_t lineBehind = ((bits.lows & ~bits.returns) >> 1) & ~(bits.lows >> 2);
  // Bit k: a line that reaches byte k is not served.
  const uint64_t breaks = (bits.returns & ~lineBehind) << 1;
  // Below the first break; all of them when there is none.
  const uint64_t ends = bits.returns & ((breaks & (~breaks + 1)) - 1);
  return bits.holdsEofMark ? 0 : ends;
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
