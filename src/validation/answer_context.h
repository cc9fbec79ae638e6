// What the answer's scan judges against, and where it stands: shared by
// the scan byte by byte (answer_scanner) and its fast path (matched_words).
#pragma once

#include <cstdint>

#include "analysis/constants.h"
#include "analysis/text_store.h"

namespace segcheck {

// The analysed instance: the text in the store at 1..n, the occurrence
// masks and the least word counts.
struct AnswerContext {
  const TextStore& store;
  int16_t textLength;
  OccurrenceMasks masks;
  MinWordCounts counts;
};

// The scan's state when a byte is judged: the text position the next answer
// byte is compared with (p), where the current word began (s), and the words
// counted so far (c). Whether the byte just read stands for the end of the
// answer's data is asked of the reader (atEndOfData) where it matters.
struct ScanState {
  int16_t position = 1;
  int16_t start = 1;
  int16_t words = 0;
};

}  // namespace segcheck
