// The search machinery of the dictionary pass (markDictionary,
// dictionary_marking.h): how the pass finds each word's run. Included only
// by dictionary_marking.cc and the tests of both; it includes nothing of
// the pass itself.
//
// A word of L bytes (1 to 16) occurs at the positions of one run of sorted
// entries: the maximal run whose 16-byte keys agree in their first L bytes
// and begin with the word. For a large dictionary every such run of the
// text, for every L, goes once into PrefixRunIndex, so that a word's run is
// found with one lookup; a small one is searched with the halving search on
// the sorted keys (HalvingSearches), which marks each run it finds. The
// index's pass notes only the position of each found run's first entry
// (RunStarts), and one pass over the table at the end spreads each noted
// bit over its run.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "analysis/constants.h"
#include "analysis/position_index.h"
#include "analysis/text_store.h"
#include "analysis/wide_number.h"
#include "textio/bit_count.h"
#include "textio/byte_block.h"

namespace segcheck {

// A word of 1 to 16 bytes in a 16-byte block, byte k of the word in byte k,
// zeros behind it.
struct WordBytes {
  ByteBlock bytes;
  int length;
};

namespace dictionary_search_detail {

struct alignas(16) ByteMask {
  uint8_t bytes[16];
};

// All ones in the first L bytes, by L.
inline constexpr auto kLeadingBytes = [] {
  std::array<ByteMask, kMaxWordLength + 1> masks{};
  for (int length = 0; length <= kMaxWordLength; ++length) {
    for (int k = 0; k < length; ++k) masks[length].bytes[k] = 0xFF;
  }
  return masks;
}();

}  // namespace dictionary_search_detail

// The first `length` (0 to 16) bytes in two little-endian halves, as whole
// 8-byte loads hold them: bytes 0 to 7 and 8 to 15.
struct LeadingHalves {
  uint64_t first;
  uint64_t second;
};

inline LeadingHalves leadingHalves(int length) {
  const auto& mask = dictionary_search_detail::kLeadingBytes[length].bytes;
  LeadingHalves halves;
  std::memcpy(&halves, mask, sizeof halves);
  return halves;
}

// All ones in the first `length` (0 to 16) bytes, zeros behind.
inline ByteBlock leadingBytes(int length) {
  return loadAlignedBlock(dictionary_search_detail::kLeadingBytes[length].bytes);
}

// A word of `length` bytes (1 to 16) from whose start 16 bytes may be read
// whatever its length: one whole load, masked.
inline WordBytes wordWithSlack(const char* bytes, int length) {
  const ByteBlock block = loadBlock(bytes);
  return {blockAnd(block, leadingBytes(length)), length};
}

// Whether the word holds a "." (the zeros behind it never do).
inline bool holdsFullStop(const WordBytes& word) {
  return equalBytes(word.bytes, blockOf('.')) != 0;
}

// How many bytes the keys of neighbouring entries share: entry k holds the
// common-prefix length of the keys of entries k-1 and k, 0 to 16; entry 1
// holds 0. Entry k starts a run of length L exactly when it holds less than L.
struct NeighbourPrefixes {
  std::array<uint8_t, kTableEntries> length;
};

// Fills entries 1..n of `prefixes` from the sorted keys.
void measureNeighbourPrefixes(const SortedKeys& keys, int16_t n, NeighbourPrefixes& prefixes);

// About how many runs of all lengths entries 1..n have (what PrefixRunIndex
// would hold), from every kRunSample-th pair of neighbours: enough to choose
// a search by, at an eighth of the reads of a count.
inline constexpr int kRunSample = 8;
long estimateRuns(const SortedKeys& keys, int16_t n);

// The runs that the index's pass found, by the position of their first
// entry: bit L-1 of entry p set when a word of length L occurs at the run of
// length L whose first entry holds position p. Entry 0 holds no position.
struct RunStarts {
  std::array<uint16_t, kTableEntries> bits;
};

namespace dictionary_search_detail {
struct Search;
}

// The two-ended halving search of findOccurrenceRange on the sorted keys,
// for words that hold no "." or a text that does not reach the word area,
// several words side by side: one word's probe waits for its key while the
// others' compare. Words of at most 8 bytes are decided on the first half
// of a key, four at a time; longer words on all 16 bytes, six at a time (the
// widths the earlier batched search had chosen; on 10,000 English words a
// word costs 22 ns with its reading, against 35 one word at a time). Each
// word's run is marked in `masks` once searched, as markOccurrences marks
// it; a word may wait until its group is full or finish() is called.
class HalvingSearches {
 public:
  static constexpr int kShortSideBySide = 4;
  static constexpr int kLongSideBySide = 6;

  // n at least 1; `table` and `keys` sorted, as buildPositionIndex leaves
  // them (or sortPositionsExactly, also between words). Writes the all-ones
  // keys behind entry n that its probes reach.
  HalvingSearches(PositionTable table, SortedKeys& keys, int16_t n, OccurrenceMasks masks);
  void add(const WordBytes& word);
  // Searches the words still waiting.
  void finish();

 private:
  void searchShort();
  void searchLong();
  void mark(const dictionary_search_detail::Search& search, int length);

  PositionTable table_;
  const SortedKeys& keys_;
  int16_t n_;
  OccurrenceMasks masks_;
  // n, then halves taken upward, down to 1.
  int32_t steps_[24];
  int stepCount_ = 0;
  int shortCount_ = 0;
  int longCount_ = 0;
  WordBytes shortWords_[kShortSideBySide];
  WordBytes longWords_[kLongSideBySide];
};

// Every run of the text, for each length 1 to 16, in a table of its own: a
// hash table of buckets of 21 one-byte fingerprints, compared at once, with
// the position of each run's first entry beside them in the same 64-byte
// line, so that a lookup waits for one line of the table, not two. A lookup
// compares the word with the text at a candidate's position, so a found run
// is exact. Fixed storage for the most runs any text has (256 + 15 * 32,049:
// about 2.4 MB); a build touches and clears only as much as the text's runs
// need (1.32 MB for the English text's 268,600 runs, 0.37 MB for random a
// and b).
class PrefixRunIndex {
 public:
  static constexpr int kSlots = 21;
  // Buckets per length: runs / kMeanRuns + 1, so at least one slot is free
  // in every table. 13 runs to a bucket of 21 is the load of 10 to 16, at
  // which few buckets fill up and a lookup seldom goes on to the next one;
  // at 12.8 to 16 the absent words of an English dictionary took twice as
  // long (17.6 against 8.7 ns a word).
  static constexpr long kMeanRuns = 13;
  static constexpr long kMaxRuns = 256 + 15L * kMaxTextLength;
  static constexpr long kMaxBuckets = kMaxRuns / kMeanRuns + kMaxWordLength;

  // Indexes the runs of entries 1..n (n at least 1) of `keys`. The lookups
  // compare words with `store` at the positions of `table`: there the text
  // is what the sort saw, and a word that holds no "." never matches bytes
  // in the word area, since they lie behind the text's closing ".".
  void build(const TextStore& store, PositionTable table, const SortedKeys& keys, int16_t n,
             const NeighbourPrefixes& prefixes);

  // Where a word's run would stand: its home bucket and its fingerprint.
  struct Probe {
    uint32_t bucket;
    uint8_t fingerprint;
  };
  Probe probeFor(const WordBytes& word) const;
  // Asks for the probe's home bucket to be brought into the cache, for a
  // find some words later.
  void prefetch(const Probe& probe) const { prefetchLine(&buckets_[probe.bucket]); }

  // The position of the first entry of the word's run in the table's order
  // at the build, 0 when the word does not occur; `probe` is the word's
  // probeFor. A word holding a "." must not be looked up when the text
  // reaches the word area: its search meets that area (occurrence_marking.h).
  int32_t find(const WordBytes& word, const Probe& probe) const;

 private:
  struct Table {
    uint32_t first;  // first bucket
    uint32_t count;  // buckets
  };
  // The same as probeFor for a word given as the two halves of its block.
  Probe probeFor(uint64_t first, uint64_t second, int length) const;
  void insert(const Probe& probe, int length, int16_t position);
  uint32_t nextBucket(int length, uint32_t bucket) const {
    const Table& table = tables_[length];
    return bucket + 1 == table.first + table.count ? table.first : bucket + 1;
  }

  // One line: the fingerprints, then how many slots are filled, then the
  // positions. Fingerprint 0 marks a free slot; slots fill from the first on.
  struct alignas(64) Bucket {
    uint8_t fingerprints[kSlots];
    uint8_t filled;
    int16_t positions[kSlots];
  };
  static_assert(sizeof(Bucket) == 64);

  const uint8_t* text_ = nullptr;
  std::array<Table, kMaxWordLength + 1> tables_{};
  std::array<Bucket, kMaxBuckets> buckets_;
  // The build's list of entries by shared prefix.
  std::array<int16_t, kTableEntries> byShared_;
};

// Where the equal keys of the table have been put in another order since
// the runs were noted (sortPositionsExactly), a run's noted position may
// stand anywhere among the entries of the run's first key: gathers the bits
// noted in each group of equal keys at the group's first entry, where
// spreadRunStarts takes them.
void gatherRunStarts(int16_t n, PositionTable table, const NeighbourPrefixes& prefixes,
                     RunStarts& starts);

// Sets in `masks` the bit of every run noted in `starts` at every position
// of the run: for entries 1..n in table order, a bit goes on from entry k-1
// to entry k while the two keys share at least as many bytes as its length.
void spreadRunStarts(int16_t n, PositionTable table, const NeighbourPrefixes& prefixes,
                     const RunStarts& starts, OccurrenceMasks masks);

// Implementation details follow: these run once per dictionary word.

inline void HalvingSearches::add(const WordBytes& word) {
  if (word.length <= 8) {
    shortWords_[shortCount_++] = word;
    if (shortCount_ == kShortSideBySide) searchShort();
  } else {
    longWords_[longCount_++] = word;
    if (longCount_ == kLongSideBySide) searchLong();
  }
}

inline PrefixRunIndex::Probe PrefixRunIndex::probeFor(const WordBytes& word) const {
  const uint64_t first = lowHalf(word.bytes);
  const uint64_t second = highHalf(word.bytes);
  return probeFor(first, second, word.length);
}

inline PrefixRunIndex::Probe PrefixRunIndex::probeFor(uint64_t first, uint64_t second,
                                                      int length) const {
  // One wide multiply folds both halves into every bit of the hash.
  const WideNumber product = multiplyWide(first ^ 0x9E3779B97F4A7C15, second ^ 0xC2B2AE3D27D4EB4F);
  const uint64_t hash = product.high ^ product.low;
  const Table& table = tables_[length];
  const uint32_t place = static_cast<uint32_t>(((hash >> 32) * table.count) >> 32);
  const uint8_t fingerprint = static_cast<uint8_t>(hash);
  return {table.first + place, static_cast<uint8_t>(fingerprint + (fingerprint == 0))};
}

inline int32_t PrefixRunIndex::find(const WordBytes& word, const Probe& probe) const {
  const ByteBlock keep = leadingBytes(word.length);
  const ByteBlock wanted = blockOf(probe.fingerprint);
  constexpr unsigned kSlotBits = (1u << kSlots) - 1;
  for (uint32_t bucket = probe.bucket;;) {
    const Bucket& at = buckets_[bucket];
    // Slots 0 to 15, then 16 to 20 with the bytes behind them (masked off).
    const ByteBlock low = loadAlignedBlock(at.fingerprints);
    const ByteBlock high = loadAlignedBlock(at.fingerprints + 16);
    const auto slotsEqual = [&](const ByteBlock& value) {
      return (equalBytes(low, value) | equalBytes(high, value) << 16) & kSlotBits;
    };
    for (unsigned match = slotsEqual(wanted); match != 0; match &= match - 1) {
      const int16_t position = at.positions[countTrailingZeros(match)];
      const ByteBlock text = loadBlock(text_ + position);
      if (equalBytes(blockAnd(text, keep), word.bytes) == 0xFFFF) {
        return position;
      }
    }
    // Runs go to the first bucket from their own with a free slot, and
    // slots are never freed: a free slot here means the word has no run.
    if (at.filled < kSlots) return 0;
    bucket = nextBucket(word.length, bucket);
  }
}

}  // namespace segcheck
