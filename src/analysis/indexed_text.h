// IndexedText: one instance's text as instance analysis leaves it, named
// once. The record names state that its maker owns: the checker's run holds
// the store in static storage and obtains the tables through
// its allocator; a tool or a test holds all of it in a block of its own.
// analyseInstance (instance_analysis.h) fills it from an instance file; the
// dictionary pass (dictionary_marking.h) and the answer's judging read it.
#pragma once

#include <cstdint>

#include "analysis/constants.h"
#include "analysis/position_index.h"
#include "analysis/text_store.h"

namespace segcheck {

struct IndexedText {
  // The text at 1..n, "." at n+1, zeros behind it; the word area as the
  // dictionary pass leaves it.
  TextStore& store;
  // n: the number of text characters, 0 to kMaxTextLength.
  int16_t textLength = 0;
  // Entries 1..n: the positions sorted by their 16-byte keys
  // (buildPositionIndex).
  PositionTable table;
  // Bit k of entry p: a dictionary word of length k+1 is written at p.
  OccurrenceMasks masks;
  // Whether the table's equal keys stand as the partition sort leaves them
  // (buildPositionIndex, sortPositionsExactly).
  bool partitionOrder = false;
  // A table of kTableEntries 16-bit entries that the analysis lends to the
  // sort beside the masks, and gets back all zeros; or none. The checker's
  // run lends its least counts, which it fills after the analysis.
  uint16_t* spare = nullptr;
};

}  // namespace segcheck
