#include "analysis/min_word_count.h"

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

}  // namespace

void countMinimalWords(int16_t n, OccurrenceMasks masks, MinWordCounts counts) {
  fillCounts(n, masks, counts, [](int, int) {});
}

void countMinimalWords(int16_t n, OccurrenceMasks masks, MinWordCounts counts,
                       PredecessorTable predecessors) {
  fillCounts(n, masks, counts,
             [&](int to, int from) { predecessors[to] = static_cast<int16_t>(from); });
}

}  // namespace segcheck
