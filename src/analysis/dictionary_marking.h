// The dictionary pass: every dictionary word read from the instance file and
// marked in OccurrenceMasks, with the masks that markOccurrences
// (occurrence_marking.h) gives word by word in the order of the dictionary.
// The words themselves are never stored.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "analysis/indexed_text.h"
#include "analysis/position_index.h"
#include "textio/text_reader.h"

namespace segcheck {

// Sees each dictionary word as it is read, before its marks are set; the
// view is valid only during the call.
using DictionaryWordVisitor = std::function<void(std::string_view word)>;

// What a pass gives: the number of words read, and whether the sort that
// it may run (below) found the stack used up.
struct DictionaryPass {
  long words = 0;
  bool stackExhausted = false;
};

// Reads every word with readDictionaryWord and marks it in text.masks; the
// masks and the word area of text.store end as markOccurrences leaves them
// when called for each word in turn on the table of the partition sort.
// text.table and text.partitionOrder must be as buildPositionIndex left
// them for this store, its word area still all zeros. Where that order can
// be seen (a word holding a "." on a text of n 32,036 and more), the pass
// first puts them in that order with sortPositionsExactly, once, under
// `guard`; otherwise it leaves them as they are. When that sort reports
// the stack exhausted, the remaining words are still read, and the masks
// mean nothing: the caller stops the run. Stops at the end of the
// dictionary or at a reader failure: the caller tests reader.errorCode().
// The state it works in is fixed and shared by all calls (one pass at a
// time).
DictionaryPass markDictionary(TextReader& reader, IndexedText& text, const StackGuard& guard,
                              const DictionaryWordVisitor& visit = {});

// How the pass finds each word's run (dictionary_search.h); both give the
// same masks.
enum class RunSearch {
  kIndex,       // PrefixRunIndex: pays for its build on a large dictionary
  kTwoLetters,  // TwoLetterCodes where the text has TwoLetters, else kIndex
  kHalving,     // HalvingSearches: nothing to build
};

// The search that markDictionary takes for an instance file of
// `instanceBytes` bytes (-1 when the size cannot be told, a pipe or a
// device) on the text of `store` sorted in `table`, its word area still all
// zeros: the index when it pays for its build, the words' codes in its
// place on a text of two letters at most (they pay from a smaller
// dictionary than the index), the halving searches for a small dictionary
// on a text of many runs.
RunSearch chooseRunSearch(long long instanceBytes, const TextStore& store, PositionTable table,
                          int16_t n);

// markDictionary with the given search.
DictionaryPass markDictionaryBy(RunSearch search, TextReader& reader, IndexedText& text,
                                const StackGuard& guard, const DictionaryWordVisitor& visit = {});

}  // namespace segcheck
