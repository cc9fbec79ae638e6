#include "analysis/min_word_count.h"

#include "textio/byte_block.h"

namespace segcheck {
namespace {

// Entries past n that start at kUnreachable: the longest word from position n
// reaches n+16, and four more stay as a margin that nothing reads.
constexpr int kCountsBehindText = 20;

// The forward pass; `lowered(to, from)` is told of every entry lowered.
template <typename Lowered>
void fillCounts(int16_t n, OccurrenceMasks masks, MinWordCounts counts, Lowered lowered) {
  if (n < 0 || n > kMaxTextLength) return;
  for (int p = 2; p <= n + kCountsBehindText; ++p) counts[p] = kUnreachable;
  for (int i = 1; i <= n; ++i) {
    const uint16_t wordsHere = masks[i];
    // An unreachable position offers 40001, which never undercuts an entry,
    // so it needs no test of its own; the sum cannot wrap in 16 bits.
    const uint16_t offered = static_cast<uint16_t>(counts[i] + 1);
    for (int j = 1; j <= kMaxWordLength; ++j) {
      const bool wordOfLengthJ = (wordsHere >> (j - 1)) & 1u;
      if (wordOfLengthJ && counts[i + j] > offered) {
        counts[i + j] = offered;
        lowered(i + j, i);
      }
    }
  }
}

#if SEGCHECK_HAVE_SSE2

// The same counts as fillCounts without its tests and jumps: the entries
// i+1..i+16 that position i can lower stay in two registers, eight to each,
// lowered together to counts[i]+1 where masks[i] has a word of that length.
// Then entry i+1 is final (no later position reaches it): it is stored, it
// gives the next position its own count without leaving the registers, and
// the window moves on by one entry, taking in i+17 at kUnreachable, which no
// position up to i+1 reaches. On the English text (32,049 positions, a few
// words at each) the plain pass took about 0.6 ms, with a test and a likely
// mispredicted jump for each length at each position; this one takes about
// 0.14 ms on a text of that length whatever its masks.
//
// SSE2 has a least of signed 16-bit numbers only, so the window holds each
// count with its top bit flipped, which keeps the order of the unsigned
// counts (all below 40,002) and commutes with adding 1; 0xFFFF, "no word of
// this length", becomes the largest, 0x7FFF.
void fillCountsSideBySide(int16_t n, OccurrenceMasks masks, MinWordCounts counts) {
  if (n < 0 || n > kMaxTextLength) return;
  const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i none = _mm_set1_epi16(0x7FFF);
  const __m128i one = _mm_set1_epi16(1);
  const __m128i lowBits = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
  const __m128i highBits =
      _mm_setr_epi16(256, 512, 1024, 2048, 4096, 8192, 16384, static_cast<short>(0x8000));
  // Lane k of `low` is entry i+1+k, of `high` entry i+9+k; every lane of
  // `here` is entry i.
  __m128i low = _mm_xor_si128(_mm_set1_epi16(static_cast<short>(kUnreachable)), flip);
  __m128i high = low;
  const __m128i entering = _mm_slli_si128(low, 14);  // entry i+17, in lane 7
  __m128i here = _mm_xor_si128(_mm_set1_epi16(static_cast<short>(counts[1])), flip);
  for (int i = 1; i <= n; ++i) {
    const __m128i offered = _mm_add_epi16(here, one);
    const __m128i lengths = _mm_set1_epi16(static_cast<short>(masks[i]));
    const __m128i lowWords = _mm_cmpeq_epi16(_mm_and_si128(lengths, lowBits), lowBits);
    const __m128i highWords = _mm_cmpeq_epi16(_mm_and_si128(lengths, highBits), highBits);
    low = _mm_min_epi16(
        low, _mm_or_si128(_mm_and_si128(lowWords, offered), _mm_andnot_si128(lowWords, none)));
    high = _mm_min_epi16(
        high, _mm_or_si128(_mm_and_si128(highWords, offered), _mm_andnot_si128(highWords, none)));
    here = _mm_shuffle_epi32(_mm_shufflelo_epi16(low, 0), 0);
    counts[i + 1] = static_cast<uint16_t>(_mm_extract_epi16(low, 0) ^ 0x8000);
    low = _mm_or_si128(_mm_srli_si128(low, 2), _mm_slli_si128(high, 14));
    high = _mm_or_si128(_mm_srli_si128(high, 2), entering);
  }
  // Entries n+2..n+17 from the window, the rest of the working entries
  // unreachable.
  uint16_t window[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(window), _mm_xor_si128(low, flip));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(window + 8), _mm_xor_si128(high, flip));
  for (int k = 0; k < 16; ++k) counts[n + 2 + k] = window[k];
  for (int p = n + 18; p <= n + kCountsBehindText; ++p) counts[p] = kUnreachable;
}

#endif

}  // namespace

void countMinimalWords(int16_t n, OccurrenceMasks masks, MinWordCounts counts) {
#if SEGCHECK_HAVE_SSE2
  fillCountsSideBySide(n, masks, counts);
#else
  fillCounts(n, masks, counts, [](int, int) {});
#endif
}

void countMinimalWords(int16_t n, OccurrenceMasks masks, MinWordCounts counts,
                       PredecessorTable predecessors) {
  fillCounts(n, masks, counts,
             [&](int to, int from) { predecessors[to] = static_cast<int16_t>(from); });
}

}  // namespace segcheck
