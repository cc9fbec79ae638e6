// The word-by-word definition of dictionary occurrence marking: where one
// dictionary word of at most 16 bytes occurs (`findOccurrenceRange`, the
// two-ended halving search on the store) and how its bit is set
// (`markOccurrences`). The checker marks its dictionary with markDictionary
// (dictionary_marking.h), which finds the same runs by a faster lookup and
// uses these for the words whose search meets the word area: a word holding
// a "." on a text that reaches into that area. Tests hold it against them.
#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/constants.h"
#include "analysis/text_store.h"

namespace segcheck {

// The run of sorted entries at which the word begins: entries lo+1..hi-1.
struct OccurrenceRange {
  int32_t lo = 0;
  int32_t hi = 0;
  bool empty() const { return hi - lo < 2; }
};

// Two-ended halving search over entries 1..n for the word of length L (1 to
// 16) standing in the word area of `store`; n must be at least 1. Steps run
// n, then halves taken upward, down to 1; each pass probes once from below
// and once from above.
OccurrenceRange findOccurrenceRange(const TextStore& store, int16_t n, PositionTable table,
                                    int length);

// Places the word in the word area and sets its bit at every position where
// it occurs. Words longer than 16 bytes change nothing; for n = 0 nothing is
// searched. A word marked before (its bit already set at the first entry of
// its run) costs its search only.
void markOccurrences(TextStore& store, int16_t n, PositionTable table, OccurrenceMasks masks,
                     std::string_view word);

}  // namespace segcheck
