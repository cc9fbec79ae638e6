// Sixteen bytes handled as one value, for the searches that compare and
// mask a word or a row of fingerprints at once; and the hint that asks for
// a line of memory before it is read.
//
// Where the compiler offers SSE2 (every x86-64 compiler; a 32-bit x86 one
// with -msse2, or MSVC's /arch:SSE2, its default) a block is an SSE2
// register and each operation one instruction. Elsewhere (a 32-bit x86
// build without SSE2, another processor) a block is its 16 bytes and each
// operation the plain definition of byte_block_portable, which the tests
// hold to the same results.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define SEGCHECK_HAVE_SSE2 1
#include <emmintrin.h>
#include <xmmintrin.h>
#else
#define SEGCHECK_HAVE_SSE2 0
#endif

namespace segcheck {

namespace byte_block_portable {

struct ByteBlock {
  uint8_t bytes[16];
};

inline ByteBlock loadBlock(const void* bytes) {
  ByteBlock block;
  std::memcpy(block.bytes, bytes, 16);
  return block;
}
inline ByteBlock loadAlignedBlock(const void* bytes) {
  return loadBlock(bytes);
}
inline void storeBlock(void* bytes, const ByteBlock& block) {
  std::memcpy(bytes, block.bytes, 16);
}

inline ByteBlock blockOf(uint8_t value) {
  ByteBlock block;
  std::memset(block.bytes, value, 16);
  return block;
}

inline ByteBlock blockAnd(const ByteBlock& a, const ByteBlock& b) {
  ByteBlock block;
  for (int k = 0; k < 16; ++k) block.bytes[k] = static_cast<uint8_t>(a.bytes[k] & b.bytes[k]);
  return block;
}
inline ByteBlock blockOr(const ByteBlock& a, const ByteBlock& b) {
  ByteBlock block;
  for (int k = 0; k < 16; ++k) block.bytes[k] = static_cast<uint8_t>(a.bytes[k] | b.bytes[k]);
  return block;
}
inline ByteBlock blockAndNot(const ByteBlock& a, const ByteBlock& b) {
  ByteBlock block;
  for (int k = 0; k < 16; ++k) block.bytes[k] = static_cast<uint8_t>(a.bytes[k] & ~b.bytes[k]);
  return block;
}

inline unsigned equalBytes(const ByteBlock& a, const ByteBlock& b) {
  unsigned equal = 0;
  for (int k = 0; k < 16; ++k) equal |= static_cast<unsigned>(a.bytes[k] == b.bytes[k]) << k;
  return equal;
}

inline uint64_t lowHalf(const ByteBlock& block) {
  uint64_t half;
  std::memcpy(&half, block.bytes, 8);
  return half;
}
inline uint64_t highHalf(const ByteBlock& block) {
  uint64_t half;
  std::memcpy(&half, block.bytes + 8, 8);
  return half;
}

inline void prefetchLine(const void* bytes) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(bytes);
#else
  static_cast<void>(bytes);  // only a hint: nothing to do without one
#endif
}

}  // namespace byte_block_portable

#if SEGCHECK_HAVE_SSE2

using ByteBlock = __m128i;

// The 16 bytes from `bytes`, which may lie anywhere.
inline ByteBlock loadBlock(const void* bytes) {
  return _mm_loadu_si128(static_cast<const __m128i*>(bytes));
}
// The same from a 16-byte aligned address.
inline ByteBlock loadAlignedBlock(const void* bytes) {
  return _mm_load_si128(static_cast<const __m128i*>(bytes));
}
inline void storeBlock(void* bytes, ByteBlock block) {
  _mm_storeu_si128(static_cast<__m128i*>(bytes), block);
}

// Every byte `value`.
inline ByteBlock blockOf(uint8_t value) {
  return _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(value * 0x01010101u)), 0);
}

inline ByteBlock blockAnd(ByteBlock a, ByteBlock b) {
  return _mm_and_si128(a, b);
}
inline ByteBlock blockOr(ByteBlock a, ByteBlock b) {
  return _mm_or_si128(a, b);
}
// The bits of a that are not in b.
inline ByteBlock blockAndNot(ByteBlock a, ByteBlock b) {
  return _mm_andnot_si128(b, a);
}

// Bit k set when byte k of a equals byte k of b (bits 16 and up clear).
inline unsigned equalBytes(ByteBlock a, ByteBlock b) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
}

// Bytes 0 to 7 and 8 to 15 as an 8-byte load from memory gives them.
inline uint64_t lowHalf(ByteBlock block) {
#if defined(__x86_64__) || defined(_M_X64)
  return static_cast<uint64_t>(_mm_cvtsi128_si64(block));
#else
  uint64_t half;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&half), block);
  return half;
#endif
}
inline uint64_t highHalf(ByteBlock block) {
  return lowHalf(_mm_unpackhi_epi64(block, block));
}

// Asks for the line that holds `bytes` to be brought into every cache level.
inline void prefetchLine(const void* bytes) {
  _mm_prefetch(static_cast<const char*>(bytes), _MM_HINT_T0);
}

#else

using byte_block_portable::blockAnd;
using byte_block_portable::blockAndNot;
using byte_block_portable::blockOf;
using byte_block_portable::blockOr;
using byte_block_portable::ByteBlock;
using byte_block_portable::equalBytes;
using byte_block_portable::highHalf;
using byte_block_portable::loadAlignedBlock;
using byte_block_portable::loadBlock;
using byte_block_portable::lowHalf;
using byte_block_portable::prefetchLine;
using byte_block_portable::storeBlock;

#endif

}  // namespace segcheck
