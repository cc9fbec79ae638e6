#include "analysis/dictionary_marking.h"

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>

#include "analysis/dictionary_search.h"
#include "analysis/instance_reading.h"
#include "analysis/occurrence_marking.h"
#include "analysis/two_letter_codes.h"
#include "textio/inlining.h"

namespace segcheck {
namespace {

// The pass's state: fixed, with the program from its start; a pass touches
// and clears only what its text needs.
NeighbourPrefixes gPrefixes;
RunStarts gStarts;
PrefixRunIndex gIndex;
TwoLetterCodes gCodes;

// The keys of the last positions of a text that nearly fills the text area
// run into the word area: the sort saw zeros there, a search on the store
// sees the word under test. The two views differ only for a word that runs
// through the text's closing "." into that area, so only a word holding a
// "." needs the search on the store itself; its halving search over the
// partition sort's order may then find entries that do not begin with it,
// and which ones depends on the order of equal keys. So before the first
// such word the table is put in that order (sortPositionsExactly), and the
// word is marked by markOccurrences in its place among the words, so that
// its test for a run marked before sees what it sees word by word: every
// entry of its range shares the word's bytes up to the text's "." (they lie
// between two keys that do), so no word without a "." has a run there, and
// the marks of those words, whenever they are set, never meet it. The other
// words find the same runs in either order: a run holds whole groups of
// equal keys.
constexpr int kFirstKeyIntoWordArea = kWordPosition - kMaxWordLength + 1;

// The word area as placing each word in turn leaves it: every byte from the
// last word that reaches it (nothing clears the area).
struct WordArea {
  ByteBlock bytes;

  static WordArea of(const TextStore& store) { return {loadBlock(store.at(kWordPosition))}; }
  void place(const WordBytes& word) {
    bytes = blockOr(blockAndNot(bytes, leadingBytes(word.length)), word.bytes);
  }
  void storeIn(TextStore& store) const { storeBlock(store.bytes.data() + kWordPosition, bytes); }
};

// Notes the run found for a word, `first` its find: the bit of its length
// at the run's first entry. Entry 0 takes the bits of words that do not
// occur; it is never spread.
void noteRun(const WordBytes& word, int32_t first) {
  gStarts.bits[first] |= static_cast<uint16_t>(1u << (word.length - 1));
}

// The index's lookups, as the pass takes them: each run found noted at the
// position of its first entry. Words are looked up kBatch at a time, each
// word's home bucket asked for as it is read, so that the buckets of a
// batch are on their way together. Batches of 8 took about 15 % less time
// than looking each word up as it is read on ab-4m (4 M words, a table in
// the L2 cache); beside a table larger than that cache, batches of 64 take
// less again than batches of 8 (13 % on the English text's 208,694 words,
// 18 % on random-93, 6 % on cjk; 128 no better on the whole), and the same on
// ab-4m. A ring that looked each word up 16 or 32 words later took 10 %
// more than batches on ab-4m. The notes are read only after the last word,
// so their order does not matter; finish() looks up the words of a last,
// partly filled batch. kCut: whether the index has a cut (its lookups'
// kind, dictionary_search.h).
//
// On a text without a cut a batch is looked up in two steps: every word's
// candidate entry is read from its bucket, and the text's line there and
// the note's are asked for, before any word is compared with the text.
// Where nearly every word occurs (random a and b words, 4 M of them, on a
// table in the L2 cache), a find otherwise waited on those two lines one
// word after another: ab-4m takes 0.88 to 0.93 of the time, ab-random 0.92
// to 0.93 (two sittings; the text's line alone gave 0.95 of what both
// give), though the loop runs 12 instructions a word more. A text with a cut
// gains nothing so (the English text's words mostly have no candidate;
// random-93's long words mostly need find's second lookup), and runs one
// step.
template <bool kCut>
class IndexLookups {
 public:
  static constexpr unsigned kBatch = 64;

  void add(const WordBytes& word) {
    const PrefixRunIndex::Probe probe = gIndex.probeFor<kCut>(word);
    gIndex.prefetch(probe);
    // Each kind's record given whole: with the candidate's 0 as a default
    // member initializer instead, ab-1m ran 169.8 M instructions, not 153.4 M.
    if constexpr (kCut) {
      pending_[count_++] = {word, probe};
    } else {
      pending_[count_++] = {word, probe, 0};
    }
    if (count_ == kBatch) finish();
  }
  void finish() {
    if constexpr (kCut) {
      for (unsigned k = 0; k < count_; ++k) {
        noteRun(pending_[k].word, gIndex.find<kCut>(pending_[k].word, pending_[k].probe));
      }
    } else {
      for (unsigned k = 0; k < count_; ++k) {
        Pending& pending = pending_[k];
        pending.candidate = gIndex.candidateOf(pending.probe);
        const int32_t at = std::max(pending.candidate, int32_t{0});
        gIndex.prefetchText(at);
        prefetchLine(&gStarts.bits[at]);
      }
      for (unsigned k = 0; k < count_; ++k) {
        const Pending& pending = pending_[k];
        noteRun(pending.word, gIndex.findFrom(pending.word, pending.probe, pending.candidate));
      }
    }
    count_ = 0;
  }

 private:
  struct Found {
    WordBytes word;
    PrefixRunIndex::Probe probe;
  };
  // On a text without a cut, with the first step's candidateOf(probe).
  struct Staged {
    WordBytes word;
    PrefixRunIndex::Probe probe;
    int32_t candidate;
  };
  using Pending = std::conditional_t<kCut, Found, Staged>;

  Pending pending_[kBatch];
  unsigned count_ = 0;  // words waiting in pending_
};

// IndexLookups with the index's filter in front of the table, asked as
// FilterUse says. A loop of its own, so that a pass without a filter runs
// IndexLookups' loop unchanged (the filter's tests and counts cost
// random-93, which never has one, 8 % more instructions).
template <bool kCut>
class FilteredIndexLookups {
 public:
  static constexpr unsigned kBatch = IndexLookups<kCut>::kBatch;

  void add(const WordBytes& word) {
    const uint64_t hash = gIndex.probeHash<kCut>(word);
    // A word that the filter tells absent has no run: it would be noted at
    // entry 0, which is never spread.
    if (filterUse_.asking() && !gIndex.mayOccur(hash, word.length)) {
      filterUse_.stopped();
      return;
    }
    const PrefixRunIndex::Probe probe = gIndex.probeWith<kCut>(word, hash);
    gIndex.prefetch(probe);
    pending_[count_++] = {word, probe};
    if (count_ == kBatch) {
      finish();
      filterUse_.lookedUp(kBatch);
    }
  }
  void finish() {
    for (unsigned k = 0; k < count_; ++k) {
      noteRun(pending_[k].word, gIndex.find<kCut>(pending_[k].word, pending_[k].probe));
    }
    count_ = 0;
  }

 private:
  struct Pending {
    WordBytes word;
    PrefixRunIndex::Probe probe;
  };

  Pending pending_[kBatch];
  unsigned count_ = 0;  // words waiting in pending_
  FilterUse filterUse_;
};

// The search on a text of TwoLetters: each word of its letters noted by its
// code as it is read (takeFirst), the others (through the text's closing
// ".") searched by halving.
class CodedSearches {
 public:
  explicit CodedSearches(IndexedText& text)
      : halving_(text.store, text.table, text.textLength, text.masks) {}

  bool takeFirst(const WordBytes& word) { return gCodes.note(word); }
  void add(const WordBytes& word) { halving_.add(word); }
  void finish() { halving_.finish(); }

 private:
  HalvingSearches halving_;
};

// Whether a search takes each word first, before the pass tests it for a
// "." (takeFirst, true when taken; the others go on to add): the words'
// codes take only words of the text's letters, which never hold one, and
// their words then skip that test (ab-4m 11 % fewer instructions).
template <typename Searches>
inline constexpr bool kTakesFirst = false;
template <>
inline constexpr bool kTakesFirst<CodedSearches> = true;

// The index's lookups (IndexLookups or FilteredIndexLookups) for the
// lengths whose tables are built, the halving searches for the others, whose
// tables are built as LengthChoice says.
template <typename Lookups>
class RoutedSearches {
 public:
  explicit RoutedSearches(IndexedText& text)
      : halving_(text.store, text.table, text.textLength, text.masks) {}

  void add(const WordBytes& word) {
    if (gIndex.built(word.length)) {
      lookups_.add(word);
      return;
    }
    addHalved(word);
  }
  void finish() {
    lookups_.finish();
    halving_.finish();
  }

 private:
  // Out of line, so that the halving searches' tests of a word, inlined
  // here, do not keep the lookups' add out of the pass's loop (cjk, whose
  // words all have their tables, ran 57.1 M instructions against 48.6 M
  // with it called).
  SEGCHECK_NOINLINE void addHalved(const WordBytes& word) {
    halving_.add(word);
    if (choice_.halved(word.length, gIndex)) gIndex.buildLength(word.length);
  }

  Lookups lookups_;
  HalvingSearches halving_;
  LengthChoice choice_;
};

// kVisit: whether there is a visitor; the checker's own run has none, and
// then its loop over the words carries no test for one. `searches` finds
// the words that the store itself need not see (the index's lookups, the
// words' codes or the halving searches). n is at least 1.
template <bool kVisit, typename Searches>
DictionaryPass markAll(TextReader& reader, IndexedText& text, const StackGuard& guard,
                       Searches& searches, const DictionaryWordVisitor& visit) {
  TextStore& store = text.store;
  const int16_t n = text.textLength;
  const bool reachesWordArea = n >= kFirstKeyIntoWordArea;
  WordArea area = WordArea::of(store);
  DictionaryPass pass;
  readDictionaryWords(reader, [&](std::string_view word) {
    ++pass.words;
    if constexpr (kVisit) visit(word);
    // Words longer than 16 bytes have no bit and are never placed.
    if (word.size() - 1 >= kMaxWordLength) return;
    const int length = static_cast<int>(word.size());
    const WordBytes bytes = wordWithSlack(word.data(), length);
    area.place(bytes);
    if constexpr (kTakesFirst<Searches>) {
      if (searches.takeFirst(bytes)) return;
    }
    if (reachesWordArea && holdsFullStop(bytes)) {
      // Once the stack is found used up the run stops, and the masks mean
      // nothing: the other words go on as they are, these are left out.
      if (pass.stackExhausted) return;
      if (!sortPositionsExactly(store, n, text.table, text.partitionOrder, guard)) {
        pass.stackExhausted = true;
        return;
      }
      // The word area is written as the word is searched; the area's
      // other bytes are put right at the end.
      markOccurrences(store, n, text.table, text.masks, word);
      return;
    }
    searches.add(bytes);
  });
  searches.finish();
  area.storeIn(store);
  return pass;
}

template <typename Searches>
DictionaryPass markWith(TextReader& reader, IndexedText& text, const StackGuard& guard,
                        Searches& searches, const DictionaryWordVisitor& visit) {
  return visit ? markAll<true>(reader, text, guard, searches, visit)
               : markAll<false>(reader, text, guard, searches, visit);
}

// With no text nothing is placed or marked (as markOccurrences does for
// n = 0); the words are only read.
DictionaryPass readOnly(TextReader& reader, const DictionaryWordVisitor& visit) {
  DictionaryPass pass;
  readDictionaryWords(reader, [&](std::string_view word) {
    ++pass.words;
    if (visit) visit(word);
  });
  return pass;
}

// The index when it pays for its build on an instance file of `bytes`
// bytes, else the halving searches. Measured here on the English text
// (268,600 runs): a build costs about 5 ns a run with its first page
// touches; a word, read and looked up, about 9 ns with the index and 18 with
// the halving searches (22 on random a and b, 16 on one repeated letter);
// a line of a dictionary holds about 12 bytes. The index pays from about
// 6 bytes of instance file a run. From 600,000 bytes on, room for 200,000
// words of one byte, it is always built, so that the peak memory of larger
// dictionaries does not depend on them. An unknown size is taken as large.
constexpr long long kAlwaysIndexedBytes = 600000;
constexpr long long kIndexedBytesPerRun = 6;
// The words' codes cost a text of two letters a pass over its entries and
// runs, and a word less than the halving search: against the halving
// searches on a text of 32,049 random a and b (about 130,000 runs), 2,000
// words 1.07 of the time, 10,000 (137,000 bytes) 0.93 and 0.98 in two
// sittings, 30,000 0.71; on one repeated letter (a few hundred runs) 2,000
// words 0.95. They pay from about one byte of instance file a run.
constexpr long long kCodedBytesPerRun = 1;

// The dictionary's bytes in an instance file of `instanceBytes` bytes (-1
// when the size cannot be told) on a text of n bytes, about: a hint only,
// for the choice of the filter.
long long dictionaryBytes(long long instanceBytes, int16_t n) {
  return instanceBytes < 0 ? -1 : instanceBytes - n;
}

// The pass on the tables of some lengths only: the others' words are
// searched by halving (RoutedSearches).
template <typename Lookups>
DictionaryPass markRouted(TextReader& reader, IndexedText& text, const StackGuard& guard,
                          const DictionaryWordVisitor& visit) {
  RoutedSearches<Lookups> searches(text);
  const DictionaryPass pass = markWith(reader, text, guard, searches, visit);
  // The tables left out are cleared all the same, so that the memory a run
  // touches does not depend on the dictionary.
  gIndex.clearUnbuilt();
  return pass;
}

// Builds the tables of the lengths that LengthChoice chooses from the
// dictionary's first lines (all, for a dictionary of unknown size); true
// when every table is built, and the pass then needs the lookups alone.
bool buildChosenLengths(const TextReader& reader, long long bytes) {
  const uint32_t lengths = bytes < 0
                               ? LengthChoice::kAllLengths
                               : LengthChoice::fromFirstLines(reader.readAhead(), bytes, gIndex);
  for (uint32_t rest = lengths; rest != 0; rest &= rest - 1) {
    gIndex.buildLength(countTrailingZeros(rest));
  }
  return lengths == LengthChoice::kAllLengths;
}

// The pass with every table built: the lookups alone, their batch in this
// frame (through a reference from a larger caller, which the compiler did
// not fold into it, the loop took 2.5 % more instructions on random a and
// b). Never inlined: folded into its caller, its loop called the batch's
// finish() out of line (ab-1m 1.02 of the time).
template <typename Lookups>
SEGCHECK_NOINLINE DictionaryPass markByLookups(TextReader& reader, IndexedText& text,
                                               const StackGuard& guard,
                                               const DictionaryWordVisitor& visit) {
  Lookups lookups;
  return markWith(reader, text, guard, lookups, visit);
}

// The pass's lookups, on the tables that buildChosenLengths builds.
template <typename Lookups>
DictionaryPass markWithLookups(TextReader& reader, IndexedText& text, const StackGuard& guard,
                               long long bytes, const DictionaryWordVisitor& visit) {
  if (buildChosenLengths(reader, bytes)) return markByLookups<Lookups>(reader, text, guard, visit);
  return markRouted<Lookups>(reader, text, guard, visit);
}

// The pass on the index's tables, its runs noted in gStarts.
DictionaryPass markThroughTables(TextReader& reader, IndexedText& text, const StackGuard& guard,
                                 const DictionaryWordVisitor& visit) {
  const int16_t n = text.textLength;
  gIndex.prepare(text.store, text.table, n, gPrefixes);
  const long long bytes = dictionaryBytes(reader.sizeInBytes(), n);
  // Cleared whether or not this dictionary gets a filter: the peak memory
  // of a text does not grow with its dictionary.
  if (gIndex.mayHaveFilter()) gIndex.clearFilter();
  const bool cut = gIndex.cutLength() < kMaxWordLength;
  if (gIndex.filterPays(bytes)) {
    // Filled as the tables are built, before the first word.
    gIndex.buildFilter();
    return cut ? markWithLookups<FilteredIndexLookups<true>>(reader, text, guard, bytes, visit)
               : markWithLookups<FilteredIndexLookups<false>>(reader, text, guard, bytes, visit);
  }
  return cut ? markWithLookups<IndexLookups<true>>(reader, text, guard, bytes, visit)
             : markWithLookups<IndexLookups<false>>(reader, text, guard, bytes, visit);
}

// The pass by the words' codes on a text of `letters`, its runs noted in
// gStarts after the last word, in the table's order then.
DictionaryPass markByCodes(TextReader& reader, IndexedText& text, const StackGuard& guard,
                           const TwoLetters& letters, const DictionaryWordVisitor& visit) {
  gCodes.start(letters);
  CodedSearches searches(text);
  const DictionaryPass pass = markWith(reader, text, guard, searches, visit);
  gCodes.noteRuns(text.store, text.table, text.textLength, gPrefixes, gStarts);
  return pass;
}

// The pass with the index, or with the words' codes where `search` asks for
// them and the text has two letters at most: each run found noted at its
// first position, spread over the run at the end. n at least 1.
DictionaryPass markByRuns(RunSearch search, TextReader& reader, IndexedText& text,
                          const StackGuard& guard, const DictionaryWordVisitor& visit) {
  const int16_t n = text.textLength;
  measureNeighbourPrefixes(text.store, text.table, n, gPrefixes);
  std::fill_n(gStarts.bits.begin(), n + 1, uint16_t{0});
  const bool partitionOrderBefore = text.partitionOrder;
  const std::optional<TwoLetters> letters =
      search == RunSearch::kTwoLetters ? TwoLetters::of(text.store, n) : std::nullopt;
  const DictionaryPass pass = letters ? markByCodes(reader, text, guard, *letters, visit)
                                      : markThroughTables(reader, text, guard, visit);
  // Runs noted at their first entries in another order of equal keys than
  // the table's now are gathered at the first entries of its order.
  if (text.partitionOrder != partitionOrderBefore) {
    gatherRunStarts(n, text.table, gPrefixes, gStarts);
  }
  spreadRunStarts(n, text.table, gPrefixes, gStarts, text.masks);
  return pass;
}

}  // namespace

DictionaryPass markDictionaryBy(RunSearch search, TextReader& reader, IndexedText& text,
                                const StackGuard& guard, const DictionaryWordVisitor& visit) {
  if (text.textLength < 1) return readOnly(reader, visit);
  if (search != RunSearch::kHalving) return markByRuns(search, reader, text, guard, visit);
  HalvingSearches searches(text.store, text.table, text.textLength, text.masks);
  return markWith(reader, text, guard, searches, visit);
}

RunSearch chooseRunSearch(long long instanceBytes, const TextStore& store, PositionTable table,
                          int16_t n) {
  // The codes cost less than the tables to set up and to look up.
  const bool coded = n >= 1 && TwoLetters::of(store, n).has_value();
  const RunSearch built = coded ? RunSearch::kTwoLetters : RunSearch::kIndex;
  if (instanceBytes < 0 || instanceBytes >= kAlwaysIndexedBytes) return built;
  const long long runs = estimateRuns(store, table, n);
  const long long bytesPerRun = coded ? kCodedBytesPerRun : kIndexedBytesPerRun;
  return instanceBytes > bytesPerRun * runs ? built : RunSearch::kHalving;
}

DictionaryPass markDictionary(TextReader& reader, IndexedText& text, const StackGuard& guard,
                              const DictionaryWordVisitor& visit) {
  // The file's size is a hint only: it chooses between two exact searches.
  const RunSearch search =
      chooseRunSearch(reader.sizeInBytes(), text.store, text.table, text.textLength);
  return markDictionaryBy(search, reader, text, guard, visit);
}

}  // namespace segcheck
