// The least number of dictionary words that spell the text, by one forward
// pass over the occurrence masks.
#pragma once

#include <cstdint>

#include "analysis/constants.h"

namespace segcheck {

// Sets entries 2..n+20 of `counts` to kUnreachable, then for each position i
// in 1..n and each length j with bit j-1 set in masks[i] lowers counts[i+j]
// to counts[i]+1. Entry 1 must be 0 (the zero fill). Afterwards counts[n+1]
// is the least word count, or kUnreachable. n must lie in 0..kMaxTextLength;
// any other n changes nothing.
void countMinimalWords(int16_t n, OccurrenceMasks masks, MinWordCounts counts);

// The same pass, and each time an entry counts[i+j] is lowered,
// predecessors[i+j] becomes i: a least segmentation of positions 1..p-1 ends
// with the word from predecessors[p] to p-1. Entries never lowered are left
// as they are.
using PredecessorTable = TableView<int16_t>;
void countMinimalWords(int16_t n, OccurrenceMasks masks, MinWordCounts counts,
                       PredecessorTable predecessors);

}  // namespace segcheck
