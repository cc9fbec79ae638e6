#include "analysis/occurrence_marking.h"

#include <cstring>

#include "analysis/big_endian.h"
#include "analysis/position_index.h"

namespace segcheck {
namespace {

int16_t compareWithWord(const TextStore& store, PositionTable table, int32_t entry, int length) {
  return comparePrefixes(store, table[entry], kWordPosition, static_cast<int16_t>(length));
}

// Sets the bit of a word of `length` bytes at every position of its run,
// unless the first entry shows it set already: the run's entries get the bit
// together, so the word was listed before.
void markRun(PositionTable table, OccurrenceMasks masks, OccurrenceRange range, int length) {
  if (range.empty()) return;
  const uint16_t bit = static_cast<uint16_t>(1u << (length - 1));
  if ((masks[table[range.lo + 1]] & bit) != 0) return;
  for (int32_t k = range.lo + 1; k < range.hi; ++k) masks[table[k]] |= bit;
}

// The same in table order: the run's entries are consecutive in `marks`.
void markEntries(EntryMarks& marks, OccurrenceRange range, int length) {
  if (range.empty()) return;
  const uint16_t bit = static_cast<uint16_t>(1u << (length - 1));
  uint16_t* const bits = marks.bits.data();
  if ((bits[range.lo + 1] & bit) != 0) return;
  for (int32_t k = range.lo + 1; k < range.hi; ++k) bits[k] |= bit;
}

// The keys of the last positions of a text that nearly fills the text area
// run into the word area: the sort saw zeros there, a search sees the word
// under test. The two views differ only for a word that runs through the
// text's closing "." into that area, so only such words need the search on
// the store itself.
constexpr int kFirstKeyIntoWordArea = kWordPosition - kMaxWordLength + 1;

// The word's bytes, as they stand in the word area once it is placed.
struct WordBytes {
  uint8_t bytes[kMaxWordLength];
  int length;
  std::string_view view() const {
    return std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  }
};

WordBytes bytesOf(const WordBatch::Word& word) {
  WordBytes out;
  storeBigEndian(word.belowHigh, out.bytes);
  storeBigEndian(word.belowLow, out.bytes + 8);
  out.length = word.length;
  return out;
}

// A top bit in every byte of `word` that is 0, and perhaps in bytes behind
// such a byte: any bit set means some byte is 0.
uint64_t zeroBytes(uint64_t word) {
  constexpr uint64_t kEveryByte = 0x0101010101010101;
  return (word - kEveryByte) & ~word & (kEveryByte << 7);
}

// Leaves the word area as placing the words one after the other would: each
// byte from the last word that reaches it. Nothing clears the area, so bytes
// behind a short last word come from longer words before it.
void placeInWordArea(TextStore& store, const WordBatch& batch, int count) {
  int covered = 0;
  for (int k = count - 1; k >= 0 && covered < kMaxWordLength; --k) {
    if (batch.word(k).length <= covered) continue;
    const WordBytes word = bytesOf(batch.word(k));
    std::memcpy(store.bytes.data() + kWordPosition + covered, word.bytes + covered,
                static_cast<std::size_t>(word.length - covered));
    covered = word.length;
  }
}

// Not 0 when a key half holds a "." among its bytes.
uint64_t hasFullStop(uint64_t high, uint64_t low) {
  constexpr uint64_t kFullStops = 0x0101010101010101 * '.';
  return zeroBytes(high ^ kFullStops) | zeroBytes(low ^ kFullStops);
}

bool needsSearchOnStore(int16_t n, const WordBatch::Word& word) {
  if (n < kFirstKeyIntoWordArea) return false;
  // The fill behind the word is 0, never a ".".
  return hasFullStop(word.belowHigh, word.belowLow) != 0;
}

// The steps of the halving search over n entries: n, then halves taken
// upward, down to 1.
struct StepSequence {
  int count = 0;
  int32_t step[24];
};

StepSequence stepsFor(int32_t n) {
  StepSequence steps;
  for (int32_t step = n;; step = (step + 1) / 2) {
    steps.step[steps.count++] = step;
    if (step == 1) break;
  }
  return steps;
}

#ifndef SEGCHECK_SHORT_IN_FLIGHT
#define SEGCHECK_SHORT_IN_FLIGHT 4
#endif
#ifndef SEGCHECK_LONG_IN_FLIGHT
#define SEGCHECK_LONG_IN_FLIGHT 6
#endif

// One word's two-ended halving search in progress. lo and hi point at keys
// of the sorted-key array, the word's bounds are copied beside them: probes
// reach about -n/2 and 1.5 n, inside the array's margins.
struct Search {
  const SortedKeys::Key* lo;
  const SortedKeys::Key* hi;
  uint64_t belowHigh, belowLow;
  uint64_t aboveHigh, aboveLow;
};

Search startSearch(const SortedKeys& keys, int64_t n, const WordBatch::Word& word) {
  return {keys.keys(),   keys.keys() + n + 1, word.belowHigh,
          word.belowLow, word.aboveHigh,      word.aboveLow};
}

// One pass of the search, both probes, for a word of at most 8 bytes: it is
// decided by the first 8 bytes of the key alone, since the rest of `below` is
// 0 and the rest of `above` all ones. A probe outside 1..n lands on a key
// that leaves lo or hi where the bounds tests of the plain search leave them.
inline void probeShort(Search& search, int64_t step) {
  const SortedKeys::Key* below = search.lo + step;
  const SortedKeys::Key* above = search.hi - step;
  search.lo = below->high < search.belowHigh ? below : search.lo;
  search.hi = above->high > search.aboveHigh ? above : search.hi;
}

// The same for a word of 9 to 16 bytes, on all 16 bytes of the key: one
// wide compare each, both halves from one cache line.
inline void probeLong(Search& search, int64_t step) {
  using Wide = unsigned __int128;
  const SortedKeys::Key* below = search.lo + step;
  const SortedKeys::Key* above = search.hi - step;
  const Wide belowKey = (Wide{below->high} << 64) | below->low;
  const Wide aboveKey = (Wide{above->high} << 64) | above->low;
  // A word of 9 bytes or more fills the high half, so aboveHigh is
  // belowHigh: one value for both compares, one register less per word.
  search.lo = belowKey < ((Wide{search.belowHigh} << 64) | search.belowLow) ? below : search.lo;
  search.hi = aboveKey > ((Wide{search.belowHigh} << 64) | search.aboveLow) ? above : search.hi;
}

// Every pass of the search for each of the given searches in turn. The
// probe chains of different words are independent, so the loads of one wait
// while the compares of the others go on. The searches are separate
// variables, not an array, so that they stay in registers.
template <bool kLongWords, typename... Searches>
void runPasses(const StepSequence& steps, Searches&... searches) {
  for (int pass = 0; pass < steps.count; ++pass) {
    const int64_t step = steps.step[pass];
    if constexpr (kLongWords) {
      (probeLong(searches, step), ...);
    } else {
      (probeShort(searches, step), ...);
    }
  }
}

OccurrenceRange rangeOf(const SortedKeys& keys, const Search& search) {
  return {static_cast<int32_t>(search.lo - keys.keys()),
          static_cast<int32_t>(search.hi - keys.keys())};
}

// How many words of each kind are searched side by side: as many as the
// registers hold without spilling the searches' state.
template <bool kLongWords>
constexpr int kInFlight = kLongWords ? SEGCHECK_LONG_IN_FLIGHT : SEGCHECK_SHORT_IN_FLIGHT;

template <bool kLongWords>
void searchSideBySide(const SortedKeys& keys, int64_t n, const StepSequence& steps,
                      const WordBatch::Word* words, OccurrenceRange* ranges) {
  constexpr int kWords = kInFlight<kLongWords>;
  Search s0 = startSearch(keys, n, words[0]);
  Search s1 = startSearch(keys, n, words[1]);
  Search s2 = startSearch(keys, n, words[2 % kWords]);
  if constexpr (kWords == 3) {
    runPasses<kLongWords>(steps, s0, s1, s2);
  } else if constexpr (kWords == 4) {
    Search s3 = startSearch(keys, n, words[3 % kWords]);
    runPasses<kLongWords>(steps, s0, s1, s2, s3);
    ranges[3 % kWords] = rangeOf(keys, s3);
  } else if constexpr (kWords == 5) {
    Search s3 = startSearch(keys, n, words[3 % kWords]);
    Search s4 = startSearch(keys, n, words[4 % kWords]);
    runPasses<kLongWords>(steps, s0, s1, s2, s3, s4);
    ranges[3 % kWords] = rangeOf(keys, s3);
    ranges[4 % kWords] = rangeOf(keys, s4);
  } else {
    Search s3 = startSearch(keys, n, words[3 % kWords]);
    Search s4 = startSearch(keys, n, words[4 % kWords]);
    Search s5 = startSearch(keys, n, words[5 % kWords]);
    runPasses<kLongWords>(steps, s0, s1, s2, s3, s4, s5);
    ranges[3 % kWords] = rangeOf(keys, s3);
    ranges[4 % kWords] = rangeOf(keys, s4);
    ranges[5 % kWords] = rangeOf(keys, s5);
  }
  ranges[0] = rangeOf(keys, s0);
  ranges[1] = rangeOf(keys, s1);
  ranges[2 % kWords] = rangeOf(keys, s2);
}

// Searches and marks the words of one group, side by side; the free places
// of a last search that is not full hold copies of the group's first word.
template <bool kLongWords, typename MarkRun>
void markGroup(const SortedKeys& keys, int32_t n, const StepSequence& steps, WordBatch::Word* group,
               int count, MarkRun markRun) {
  constexpr int kWords = kInFlight<kLongWords>;
  static_assert(kWords <= WordBatch::kGroupSlack);
  for (int k = count; k % kWords != 0; ++k) group[k] = group[0];
  for (int first = 0; first < count; first += kWords) {
    OccurrenceRange ranges[kWords];
    searchSideBySide<kLongWords>(keys, n, steps, group + first, ranges);
    const int taken = count - first < kWords ? count - first : kWords;
    for (int j = 0; j < taken; ++j) markRun(ranges[j], group[first + j].length);
  }
}

}  // namespace

OccurrenceRange findOccurrenceRange(const TextStore& store, int16_t n, PositionTable table,
                                    int length) {
  // With no entries the step would start at 0 and never reach 1.
  if (n < 1) return {0, 1};
  // lo only moves to entries before the word and hi only to entries after it;
  // probes reach about 1.5 n, beyond the 16-bit range for long texts.
  OccurrenceRange range{0, n + 1};
  int32_t step = n;
  for (;;) {
    const int32_t below = range.lo + step;
    if (below <= n && compareWithWord(store, table, below, length) == -1) range.lo = below;
    const int32_t above = range.hi - step;
    if (above >= 1 && compareWithWord(store, table, above, length) == 1) range.hi = above;
    if (step == 1) return range;
    step = (step + 1) / 2;
  }
}

void markOccurrences(TextStore& store, int16_t n, PositionTable table, OccurrenceMasks masks,
                     std::string_view word) {
  const int length = static_cast<int>(word.size());
  if (length < 1 || length > kMaxWordLength) return;
  if (n < 1) return;
  std::memcpy(store.bytes.data() + kWordPosition, word.data(), word.size());
  markRun(table, masks, findOccurrenceRange(store, n, table, length), length);
}

void addWord(WordBatch& batch, std::string_view word) {
  const int length = static_cast<int>(word.size());
  if (length < 1 || length > kMaxWordLength) return;
  WordBatch::Word& slot = batch.take(length);
  loadBigEndianPadded(reinterpret_cast<const uint8_t*>(word.data()), length, slot.belowHigh,
                      slot.belowLow);
  // All ones in the bytes behind the word: shifts of 64 bits or more are
  // avoided, the high half being all word for lengths of 8 and more.
  const uint64_t fillHigh = length >= 8 ? 0 : ~uint64_t{0} >> (8 * length);
  const uint64_t fillLow = length <= 8    ? ~uint64_t{0}
                           : length == 16 ? 0
                                          : ~uint64_t{0} >> (8 * (length - 8));
  slot.aboveHigh = slot.belowHigh | fillHigh;
  slot.aboveLow = slot.belowLow | fillLow;
  // The fill behind the word is 0, never a ".".
  batch.fullStops |= hasFullStop(slot.belowHigh, slot.belowLow);
}

namespace {

// Hands each word of the group that needs the search on the store to
// markOnStore and copies the others to `kept`; gives how many were copied.
// The batch itself is left as it is: the word area is placed from it.
template <typename MarkOnStore>
int keepSearchesOnKeys(const WordBatch::Word* group, int count, int16_t n, WordBatch::Word* kept,
                       MarkOnStore markOnStore) {
  int taken = 0;
  for (int k = 0; k < count; ++k) {
    if (needsSearchOnStore(n, group[k])) {
      markOnStore(bytesOf(group[k]).view());
      continue;
    }
    kept[taken++] = group[k];
  }
  return taken;
}

// The batch's search: `markOnStore(word)` for a word that needs the search
// on the store itself, `markRun(range, length)` for each run found by the
// search on the keys.
template <typename MarkOnStore, typename MarkRun>
void markBatch(TextStore& store, int16_t n, const SortedKeys& keys, WordBatch& batch,
               MarkOnStore markOnStore, MarkRun markRun) {
  const int count = batch.count;
  // Without a "." in any word, no word needs the search on the store.
  const bool mayNeedStore = batch.fullStops != 0 && n >= kFirstKeyIntoWordArea;
  batch.count = 0;
  batch.fullStops = 0;
  int counts[2] = {batch.groupCount[0], batch.groupCount[1]};
  batch.groupCount[0] = 0;
  batch.groupCount[1] = 0;
  // As the word-by-word marking, nothing is searched or placed for n = 0.
  if (count == 0 || n < 1) return;

  WordBatch::Word* groups[2] = {batch.groups[0], batch.groups[1]};
  WordBatch::Word kept[2][WordBatch::kCapacity + WordBatch::kGroupSlack];
  if (mayNeedStore) {
    // The words that need the search on the store are marked first; the
    // masks do not depend on the order in which words are marked.
    for (int g = 0; g < 2; ++g) {
      counts[g] = keepSearchesOnKeys(groups[g], counts[g], n, kept[g], markOnStore);
      groups[g] = kept[g];
    }
  }
  const StepSequence steps = stepsFor(n);
  markGroup<false>(keys, n, steps, groups[WordBatch::kShort], counts[WordBatch::kShort], markRun);
  markGroup<true>(keys, n, steps, groups[WordBatch::kLong], counts[WordBatch::kLong], markRun);

  placeInWordArea(store, batch, count);
}

}  // namespace

void markOccurrences(TextStore& store, int16_t n, PositionTable table, const SortedKeys& keys,
                     OccurrenceMasks masks, WordBatch& batch) {
  markBatch(
      store, n, keys, batch,
      [&](std::string_view word) { markOccurrences(store, n, table, masks, word); },
      [&](OccurrenceRange range, int length) { markRun(table, masks, range, length); });
}

void markOccurrences(TextStore& store, int16_t n, PositionTable table, const SortedKeys& keys,
                     EntryMarks& marks, WordBatch& batch) {
  markBatch(
      store, n, keys, batch,
      [&](std::string_view word) {
        // As the word-by-word marking: the word placed, then searched on the store.
        std::memcpy(store.bytes.data() + kWordPosition, word.data(), word.size());
        const int length = static_cast<int>(word.size());
        markEntries(marks, findOccurrenceRange(store, n, table, length), length);
      },
      [&](OccurrenceRange range, int length) { markEntries(marks, range, length); });
}

void applyEntryMarks(int16_t n, PositionTable table, const EntryMarks& marks,
                     OccurrenceMasks masks) {
  for (int k = 1; k <= n; ++k) masks[table[k]] |= marks.bits[k];
}

}  // namespace segcheck
