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

bool needsSearchOnStore(int16_t n, const WordBatch::Word& word) {
  if (n < kFirstKeyIntoWordArea) return false;
  const WordBytes bytes = bytesOf(word);
  return std::memchr(bytes.bytes, '.', bytes.length) != nullptr;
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

// Words searched side by side. Enough to keep the load units busy while each
// word's next probe waits for its last one.
#ifndef SEGCHECK_IN_FLIGHT
#define SEGCHECK_IN_FLIGHT 8
#endif
constexpr int kInFlight = SEGCHECK_IN_FLIGHT;

// The two-ended halving search of findOccurrenceRange for kInFlight words at
// once, each probe a load of the sorted key and an integer compare. A probe
// beyond n lands on entry n+1 (all ones, never before a word) and one below 1
// on entry 0 (zero, never after a word), which leaves lo or hi where the
// bounds tests of the plain search leave them. Words of at most 8 bytes
// decide on the first 8 bytes of the key alone (the rest of `below` is 0 and
// of `above` all ones), so they never load the second half.
template <bool kLongWords>
void searchSideBySide(const SortedKeys& keys, int32_t n, const StepSequence& steps,
                      const WordBatch::Word* const* words, OccurrenceRange* ranges) {
  const uint64_t* high = keys.high.data();
  const uint64_t* low = keys.low.data();
  int32_t lo[kInFlight];
  int32_t hi[kInFlight];
  uint64_t belowHigh[kInFlight], belowLow[kInFlight], aboveHigh[kInFlight], aboveLow[kInFlight];
  for (int j = 0; j < kInFlight; ++j) {
    lo[j] = 0;
    hi[j] = n + 1;
    belowHigh[j] = words[j]->belowHigh;
    belowLow[j] = words[j]->belowLow;
    aboveHigh[j] = words[j]->aboveHigh;
    aboveLow[j] = words[j]->aboveLow;
  }
  for (int s = 0; s < steps.count; ++s) {
    const int32_t step = steps.step[s];
#pragma GCC unroll 16
    for (int j = 0; j < kInFlight; ++j) {
      const int32_t below = lo[j] + step;
      const int32_t above = hi[j] - step;
      const int32_t belowEntry = below <= n ? below : n + 1;
      const int32_t aboveEntry = above >= 1 ? above : 0;
      bool before;
      bool after;
      if constexpr (kLongWords) {
        using Wide = unsigned __int128;
        const Wide belowKey = (Wide{high[belowEntry]} << 64) | low[belowEntry];
        const Wide aboveKey = (Wide{high[aboveEntry]} << 64) | low[aboveEntry];
        before = belowKey < ((Wide{belowHigh[j]} << 64) | belowLow[j]);
        after = aboveKey > ((Wide{aboveHigh[j]} << 64) | aboveLow[j]);
      } else {
        before = high[belowEntry] < belowHigh[j];
        after = high[aboveEntry] > aboveHigh[j];
      }
      lo[j] = before ? below : lo[j];
      hi[j] = after ? above : hi[j];
    }
  }
  for (int j = 0; j < kInFlight; ++j) ranges[j] = {lo[j], hi[j]};
}

// Searches and marks the words of one kind, kInFlight at a time; a last group
// that is not full repeats its first word in the free places.
template <bool kLongWords>
void markGroup(const SortedKeys& keys, int32_t n, const StepSequence& steps, PositionTable table,
               OccurrenceMasks masks, const WordBatch::Word* const* group, int count) {
  for (int first = 0; first < count; first += kInFlight) {
    const WordBatch::Word* inFlight[kInFlight];
    const int taken = count - first < kInFlight ? count - first : kInFlight;
    for (int j = 0; j < kInFlight; ++j) inFlight[j] = group[first + (j < taken ? j : 0)];
    OccurrenceRange ranges[kInFlight];
    searchSideBySide<kLongWords>(keys, n, steps, inFlight, ranges);
    for (int j = 0; j < taken; ++j) markRun(table, masks, ranges[j], inFlight[j]->length);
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
  WordBatch::Word& slot = batch.words[batch.count++];
  slot.length = length;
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
}

void markOccurrences(TextStore& store, int16_t n, PositionTable table, const SortedKeys& keys,
                     OccurrenceMasks masks, WordBatch& batch) {
  const int count = batch.count;
  batch.count = 0;
  // As the word-by-word marking, nothing is searched or placed for n = 0.
  if (count == 0 || n < 1) return;

  // The masks do not depend on the order in which words are marked, so the
  // words are grouped by the width of their compares.
  const WordBatch::Word* shortWords[WordBatch::kCapacity];
  const WordBatch::Word* longWords[WordBatch::kCapacity];
  int shortCount = 0;
  int longCount = 0;
  for (int k = 0; k < count; ++k) {
    const WordBatch::Word& word = batch.words[k];
    if (needsSearchOnStore(n, word)) {
      markOccurrences(store, n, table, masks, bytesOf(word).view());
    } else if (word.length <= 8) {
      shortWords[shortCount++] = &word;
    } else {
      longWords[longCount++] = &word;
    }
  }
  const StepSequence steps = stepsFor(n);
  markGroup<false>(keys, n, steps, table, masks, shortWords, shortCount);
  markGroup<true>(keys, n, steps, table, masks, longWords, longCount);

  // The word area ends up holding the last word, as after marking word by word.
  const WordBytes last = bytesOf(batch.words[count - 1]);
  std::memcpy(store.bytes.data() + kWordPosition, last.bytes, last.length);
}

}  // namespace segcheck
