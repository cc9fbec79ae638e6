// The least word count with a way back: the checker's forward pass over the
// occurrence masks, recording for each position which position its least
// count came from, so that one least segmentation can be read off.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/constants.h"
#include "analysis/min_word_count.h"
#include "analysis/text_store.h"

namespace segcheck {

// Entry p: the text position at which the last word of the recorded least
// segmentation of positions 1..p-1 begins; 0 where no count was recorded.
using Predecessors = PredecessorTable;

// Fills `counts` exactly as countMinimalWords does (same entries, same
// values), and in the same pass sets predecessors[i+j] = i whenever
// counts[i+j] is lowered from position i. Positions are visited in ascending
// order and a count is only replaced by a smaller one, so predecessors[p] is
// the smallest i from which counts[p] is reached: the last word of the
// recorded segmentation is the longest one that still allows the least
// count. `predecessors` must be zero-filled; n must lie in 0..kMaxTextLength
// (any other n changes nothing).
void countMinimalWordsWithPredecessors(int16_t n, OccurrenceMasks masks, MinWordCounts counts,
                                       Predecessors predecessors);

// The answer line without its line end: the words of the recorded least
// segmentation separated by single spaces, then "."; "." for an empty text;
// "0" when counts[n+1] is kUnreachable. Words are chosen from the end: the
// last word is the longest that still allows the least count, then the same
// rule for the text before it.
std::string formatAnswer(const TextStore& store, int16_t n, MinWordCounts counts,
                         Predecessors predecessors);

// The first text position (1..n) holding a space or a ".", or 0 when there
// is none. The answer format uses these two bytes as the word separator and
// the closing mark, so an answer can never spell such a text byte: when the
// text has a segmentation, the checker accepts no answer at all.
int findUnspellableByte(const TextStore& store, int16_t n);

}  // namespace segcheck
