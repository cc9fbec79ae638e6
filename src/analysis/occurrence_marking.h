// Dictionary occurrence marking: for each dictionary word of at most 16
// bytes, every text position at which it is written gets bit L-1 of its
// OccurrenceMasks entry. The dictionary itself is never stored.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "analysis/big_endian.h"
#include "analysis/constants.h"
#include "analysis/position_index.h"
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

// Dictionary words gathered for one interleaved search: the searches of
// several words run side by side, so that the loads of one wait while the
// compares of the others go on. Holds words of 1 to 16 bytes only, the ones
// that can mark anything.
struct WordBatch {
  // A multiple of both side-by-side widths (4 short, 6 long words), large
  // enough that the per-batch work (steps, the word area) and a last group
  // with free places weigh little.
  static constexpr int kCapacity = 96;
  // Room behind each group for copies of its first word, so that its last
  // side-by-side search is full.
  static constexpr int kGroupSlack = 6;
  // A place within a group must fit in the 7 low bits of an order entry.
  static_assert(kCapacity <= 128);

  struct Word {
    // The word's bytes in big-endian order, bytes 0 to 7 and 8 to 15, filled
    // behind the word with 0 (`below`) or with 255 (`above`): a key comes
    // before the word in its first L bytes exactly when it is less than
    // `below`, and after it exactly when it is greater than `above`.
    uint64_t belowHigh, belowLow;
    uint64_t aboveHigh, aboveLow;
    int length;
  };

  // The words go straight to the group of the width of their compares:
  // words of at most 8 bytes are decided on the first half of a key.
  enum Group : uint8_t { kShort = 0, kLong = 1 };

  int count = 0;
  int groupCount[2] = {0, 0};
  // Not 0 when some word of the batch may hold a "." (never 0 when one
  // does): only such words can need the search on the store itself, so a
  // batch with 0 here is searched without a test of each word.
  uint64_t fullStops = 0;
  // Word k of the batch, in the order added, is group order[k] >> 7 at
  // place order[k] & 127.
  uint8_t order[kCapacity];
  Word groups[2][kCapacity + kGroupSlack];

  bool full() const { return count == kCapacity; }
  const Word& word(int k) const { return groups[order[k] >> 7][order[k] & 127]; }

  // The place for a word of `length` bytes, taken in both its group and the
  // order; no jump on the length, which comes in any order.
  Word& take(int length) {
    const int group = length > 8 ? kLong : kShort;
    const int place = groupCount[group]++;
    order[count++] = static_cast<uint8_t>(group << 7 | place);
    Word& slot = groups[group][place];
    slot.length = length;
    return slot;
  }
};

// Adds the word to the batch, which must not be full. Words longer than 16
// bytes are left out: they change nothing.
void addWord(WordBatch& batch, std::string_view word);

// The same, for a word from whose start 16 bytes may be read whatever its
// length (as readDictionaryWord delivers them): the word is taken in two
// whole loads and masked, with no test of its length beyond the one above.
// Inline: it runs once per dictionary word, between the reader's steps.
namespace word_batch_detail {

// The bits of a word's bytes in each half of its key, by length: the top 8k
// bits of the high half for k = min(L, 8) bytes, of the low half for the
// L - k bytes behind them.
struct KeyMask {
  uint64_t high;
  uint64_t low;
  uint32_t bytes;  // bit k for each byte k of the word
};

constexpr uint64_t topBytes(int count) {
  return count <= 0 ? 0 : count >= 8 ? ~uint64_t{0} : ~(~uint64_t{0} >> (8 * count));
}

inline constexpr auto kKeyMasks = [] {
  std::array<KeyMask, kMaxWordLength + 1> masks{};
  for (int length = 0; length <= kMaxWordLength; ++length) {
    masks[length] = {topBytes(length), topBytes(length - 8), (uint32_t{1} << length) - 1};
  }
  return masks;
}();

// Bit k set when byte k of the 16 bytes from `bytes` is ".".
inline uint32_t fullStopsIn16(const uint8_t* bytes) {
#ifdef __SSE2__
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('.'))));
#else
  uint32_t stops = 0;
  for (int k = 0; k < 16; ++k) stops |= uint32_t{bytes[k] == '.'} << k;
  return stops;
#endif
}

}  // namespace word_batch_detail

inline void addWordWithSlack(WordBatch& batch, std::string_view word) {
  const int length = static_cast<int>(word.size());
  if (length < 1 || length > kMaxWordLength) return;
  WordBatch::Word& slot = batch.take(length);
  const auto* bytes = reinterpret_cast<const uint8_t*>(word.data());
  const uint64_t high = loadBigEndian(bytes);
  const uint64_t low = loadBigEndian(bytes + 8);
  // The masks from a table: one load in place of shifts by the length.
  const word_batch_detail::KeyMask keep = word_batch_detail::kKeyMasks[length];
  slot.belowHigh = high & keep.high;
  slot.belowLow = low & keep.low;
  slot.aboveHigh = high | ~keep.high;
  slot.aboveLow = low | ~keep.low;
  batch.fullStops |= word_batch_detail::fullStopsIn16(bytes) & keep.bytes;
}

// The same as markOccurrences (store, n, table, masks, word) for each word of
// the batch in turn, and empties the batch: the same masks, and the last word
// left in the word area. `keys` must be the sorted keys of `table` as
// buildPositionIndex gathered them over this store. Each word still makes
// every probe of its two-ended halving search, with the same outcome.
void markOccurrences(TextStore& store, int16_t n, PositionTable table, const SortedKeys& keys,
                     OccurrenceMasks masks, WordBatch& batch);

// Marks held in table order while a dictionary is searched: bit L-1 of entry
// k is set when a word of length L has been found at position table[k]. A
// word's run is a range of entries, so marking it is a sequential pass, and
// the test whether a word was marked before needs no trip through the table.
// Must read as zeros over entries 0..n+1 before the first batch (clear()).
struct EntryMarks {
  void clear(int16_t n) { std::fill(bits.begin(), bits.begin() + n + 2, uint16_t{0}); }
  std::array<uint16_t, kTableEntries> bits;
};

// The same search as the batch overload above, but each run found is marked
// in `marks`, and `masks` is left alone until applyEntryMarks. The word area
// ends as there.
void markOccurrences(TextStore& store, int16_t n, PositionTable table, const SortedKeys& keys,
                     EntryMarks& marks, WordBatch& batch);

// Sets in `masks` the bits that `marks` holds: masks[table[k]] |= marks[k]
// for entries 1..n. After it, the masks are those that marking every word
// of the batches straight into `masks` gives.
void applyEntryMarks(int16_t n, PositionTable table, const EntryMarks& marks,
                     OccurrenceMasks masks);

}  // namespace segcheck
