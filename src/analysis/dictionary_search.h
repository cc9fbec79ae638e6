// The search machinery of the dictionary pass (markDictionary,
// dictionary_marking.h): how the pass finds each word's run. Included only
// by the pass's own units (dictionary_marking.cc, two_letter_codes.h) and
// their tests; it includes nothing of the pass itself.
//
// A word of L bytes (1 to 16) occurs at the positions of one run of sorted
// entries: the maximal run whose 16-byte keys agree in their first L bytes
// and begin with the word. For a large dictionary every such run of the
// text, for every L, goes once into PrefixRunIndex, so that a word's run is
// found with one lookup; a small one is searched with the halving search on
// the sorted table (HalvingSearches), which marks each run it finds. (A
// text of two letters at most needs no index: two_letter_codes.h.) Both
// read a key where it lies, in the store at the entry's position: the table
// (64 KiB) and the text (32 KiB) stay in the L2 cache, and no copy of the
// keys (512 KiB, 128 pages to fault in) is made. The index's pass notes
// only the position of each found run's first entry (RunStarts), and one
// pass over the table at the end spreads each noted bit over its run.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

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

// Fills entries 1..n of `prefixes` from the keys of the sorted table, read
// in the store, whose word area must still be all zeros (no word placed):
// there the store's bytes are the keys that the sort saw.
void measureNeighbourPrefixes(const TextStore& store, PositionTable table, int16_t n,
                              NeighbourPrefixes& prefixes);

// About how many runs of all lengths entries 1..n have (what PrefixRunIndex
// would hold), from every kRunSample-th pair of neighbours: enough to choose
// a search by, at an eighth of the reads of a count.
inline constexpr int kRunSample = 8;
// The same store and table as measureNeighbourPrefixes.
long estimateRuns(const TextStore& store, PositionTable table, int16_t n);

// The runs that the index's pass found, by the position of their first
// entry: bit L-1 of entry p set when a word of length L occurs at the run of
// length L whose first entry holds position p. Entry 0 holds no position.
struct RunStarts {
  std::array<uint16_t, kTableEntries> bits;
};

namespace dictionary_search_detail {
struct Search;
}

// The two-ended halving search of findOccurrenceRange on the sorted table,
// for words that hold no "." or a text that does not reach the word area,
// several words side by side: one word's probe waits for its key while the
// others' compare. Words of at most 8 bytes are decided on the first half
// of a key, four at a time; longer words on all 16 bytes, six at a time (the
// widths the earlier batched search had chosen; on 10,000 English words a
// word costs 22 ns with its reading, against 35 one word at a time). Each
// word's run is marked in `masks` once searched, as markOccurrences marks
// it; a word may wait until its group is full or finish() is called.
//
// A word holding a byte that no key holds occurs nowhere and is not
// searched (a third of an English list against a text of lower-case
// letters: its capitals and apostrophes). Once enough words have come to
// pay for it, the store's 4-byte pieces are hashed into the bits of a
// filter (kPieceBits, 16 KiB, which stays in the L1 or L2 cache): a word
// of 4 bytes or more whose first, middle or last piece has its bit clear
// occurs nowhere either (83 % of the words that pass the bytes on the
// English text with 10,000 words of a real list). The filter is static
// storage: one HalvingSearches at a time.
class HalvingSearches {
 public:
  static constexpr int kShortSideBySide = 4;
  static constexpr int kLongSideBySide = 6;

  // n at least 1; `table` sorted, as buildPositionIndex leaves it (or
  // sortPositionsExactly, also between words). Reads entries 1..n only, and
  // the store at their positions: words placed in the word area meanwhile
  // change no outcome, since such a word holds no "." or the keys do not
  // reach the area (a key that reaches it holds the text's "." before it,
  // where a word without one differs from it).
  HalvingSearches(const TextStore& store, PositionTable table, int16_t n, OccurrenceMasks masks);
  void add(const WordBytes& word);
  // Searches the words still waiting.
  void finish();

 private:
  // The bits of the filter of the store's pieces: 2^kPieceBits.
  static constexpr int kPieceBits = 17;
  static constexpr int kPieceWords = (1 << kPieceBits) / 64;
  // Words searched before the pieces are hashed, for a text of n bytes: n
  // / kBytesPerWordBeforePieces. Hashing a piece costs about 1 ns, searching
  // a word about 50.
  static constexpr int kBytesPerWordBeforePieces = 32;

  // Whether every byte of the word is one that some key holds.
  bool bytesOccur(const WordBytes& word) const;
  // Whether the word's first, middle and last pieces of 4 bytes may be
  // pieces of the store: true for a shorter word, and for every word before
  // hashPieces; false only for a word that occurs nowhere.
  bool piecesMayOccur(const WordBytes& word) const;
  // Sets the filter's bit of each 4-byte piece of the store from positions
  // 1 to n+2: every piece of a key that a word can match.
  void hashPieces();
  void searchShort();
  void searchLong();
  void mark(const dictionary_search_detail::Search& search, int length);

  const uint8_t* text_;
  // By byte: 1 when some key holds it (a byte of the text, its closing "."
  // or 0), else 0.
  uint8_t inKeys_[256];
  PositionTable table_;
  int16_t n_;
  OccurrenceMasks masks_;
  // Each pass's step: half of what is left of n+1 places, rounded down.
  int32_t steps_[16];
  int stepCount_ = 0;
  // Words to search before the pieces are hashed; once they are, piecesHashed_.
  long piecesDue_ = 0;
  bool piecesHashed_ = false;
  static inline uint64_t pieceBits_[kPieceWords];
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
// about 2.4 MB); a build touches and clears only as much as the runs its
// tables hold need (0.70 MB for the English text's 141,368 under its cut,
// 0.37 MB for random a and b).
//
// Most long runs of a text are its short runs again: where the run of the
// first C bytes at a position does not split before L bytes, its run of
// length L holds the same entries. So for a text whose runs of lengths
// above some C are mostly such repeats (chooseCut), those lengths' tables
// hold only the runs whose C-run splits before their length, and a word
// longer than C is looked up by its first C bytes in the table of length
// C; the entry found there is its run's first entry when the word's bytes
// agree with the text there, and the word has no run when they do not and
// the C-run does not split before the word's length (the C-run's depth:
// the bytes that all its entries share). Only a word whose C-run splits
// before its length is looked up again, in its own length's table. On the
// English text (C = 10) the tables hold 141,000 runs instead of 268,600;
// on random text over 93 letters (C = 3) 56,000 instead of 457,000.
//
// Beside the table, on request (buildFilter), a filter small enough to stay
// in the L2 cache (kFilterBitsPerRun bits a run, 175 KiB for the English
// text's 119,500 runs up to its cut), filled as the tables are built: for
// each length up to the cut, 64-bit words in which every run of its table
// sets the three bits of a pattern that the run's hash chooses, so that a
// word's test reads one 8-byte word. A word is tested with its probe's
// hash, a word longer than the cut by its first C bytes, as it is looked
// up. A word some of whose bits are clear has no run (mayOccur false): most
// absent words of a real dictionary are told so there, without waiting for
// a line of the table (5 % of the English text's words reach the table, 3 %
// of english-insane's); a word that passes may still have none, and find()
// decides. Filled beside the inserts, from the hash that each run's insert
// takes, the filter costs its build one store a run. The dictionary pass has
// one only beside a table too large for the cache (filterPays), and asks it
// while it stops most words (FilterUse).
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

  // Indexes the runs of entries 1..n (n at least 1) of the sorted `table`,
  // whose shared prefixes are `prefixes`; the store's word area must still
  // be all zeros, as for measureNeighbourPrefixes. The lookups compare words
  // with `store` at the positions of `table`: there the text is what the
  // sort saw, and a word that holds no "." never matches bytes in the word
  // area, since they lie behind the text's closing ".".
  // In steps, so that a length whose words are few is not indexed at all
  // (its words are searched by halving): prepare lays out the tables of all
  // lengths, touching none of them; buildLength clears one length's table
  // and indexes its runs (once; and, after buildFilter, fills the filter's
  // words of that length too, up to the cut); clearUnbuilt clears the
  // tables never built, so that the memory a run touches does not depend on
  // the dictionary.
  // The same preconditions as build; until buildLength(L), no word of
  // length L may be looked up or tested.
  void prepare(const TextStore& store, PositionTable table, int16_t n,
               const NeighbourPrefixes& prefixes);
  void buildLength(int length);
  void clearUnbuilt();
  bool built(int length) const { return ((builtLengths_ >> length) & 1) != 0; }
  // The runs that buildLength(L) inserts in the table of length L, after
  // prepare: all the runs of that length, or for a length above the cut
  // only those whose C-run splits before it (buildLength also builds the
  // table of the cut, which its words are looked up in first).
  long runsOf(int length) const { return entriesByLength_[length]; }
  // The runs that the tables of all lengths hold, after prepare.
  long runs() const { return runs_; }
  // The length C whose table serves the words longer than it (see above);
  // kMaxWordLength when every length's table holds all its runs. After
  // prepare.
  int cutLength() const { return cut_; }
  // A text's tables are cut at C when the runs to index then, counted at
  // most (every C-run that splits taken to split at once), are at most
  // kCutPercent of all its runs; of the lengths whose counts lie within
  // kCutSlackPercent of the least, the longest is taken, so that fewer
  // words are looked up twice. Against tables that hold every run (31
  // pairs): the English text 0.86 of the time, random text over 93 letters
  // 0.85, the CJK-like text and english-insane 0.93.
  static constexpr long kCutPercent = 75;
  static constexpr long kCutSlackPercent = 10;

  // Filter bits a run of the tables up to the cut (12 against 8: the
  // English text 0.99 of the time, english-insane 0.96, cjk 0.98; 16 no
  // better than 12); a table of fewer bytes than kFilteredTableBytes (half
  // the L2 cache where it was chosen) is not worth one, since a lookup there
  // waits little for its line (at 64 KiB, random a and b took 1.12 of the
  // time, random-93 1.03).
  static constexpr long kFilterBitsPerRun = 12;
  static constexpr long kMaxFilterWords = kMaxRuns * kFilterBitsPerRun / 64 + kMaxWordLength;
  static constexpr long kFilteredTableBytes = 512 * 1024;

  // The hash of a word that chooses its bucket, its fingerprint and its
  // filter bits, in the table of its length.
  static uint64_t hashOf(const WordBytes& word);
  // Where a word's run is looked for first: its home bucket and its
  // fingerprint, in the table of its length or, for a word longer than the
  // cut, of the cut, from the hash of its first cutLength() bytes.
  //
  // The lookups come in two kinds: kCut true for the text that has a cut,
  // false for the text that has none (cutLength() is kMaxWordLength), whose
  // lookups then carry none of the cut's tests (without them the loop over
  // random a and b takes 12 % fewer instructions).
  struct Probe {
    uint32_t bucket;
    uint8_t fingerprint;
  };
  template <bool kCut>
  Probe probeFor(const WordBytes& word) const {
    return probeWith<kCut>(word, probeHash<kCut>(word));
  }
  // The hash that probeFor takes: hashOf the word or, for a word longer
  // than the cut, of its first cutLength() bytes; mayOccur tests it too.
  template <bool kCut>
  uint64_t probeHash(const WordBytes& word) const {
    if constexpr (!kCut) return hashOf(word);
    const ByteBlock first = blockAnd(word.bytes, loadAlignedBlock(ways_[word.length].keep));
    return hashOf(lowHalf(first), highHalf(first));
  }
  // probeFor from the word's probeHash.
  template <bool kCut>
  Probe probeWith(const WordBytes& word, uint64_t hash) const {
    return probeIn(kCut ? ways_[word.length].table : tables_[word.length], hash);
  }

  // Dictionary bytes a run of the text (of all lengths, those that the
  // tables leave out too) from which a filter pays (see filterPays).
  static constexpr long long kDictionaryBytesPerRun = 2;
  // Whether a filter pays beside the last build's table for a dictionary of
  // about `dictionaryBytes` bytes (-1 when unknown): only beside a table of
  // kFilteredTableBytes or more, and a dictionary of at least
  // kDictionaryBytesPerRun bytes a run of the text. It costs the build a
  // store a run and every word asked a test; it saves a wait on an absent
  // word. Time with it over time without, measured on the English text
  // (268,600 runs, most words absent): 1.00 for 60,000 words (2.5 bytes a
  // run), 0.96 for 100,000 (4), 0.97 for 150,000 (6), 0.94 for 208,694 (8),
  // 0.91 for 1,326,972 (56); the CJK-like text's 346,000 words (10 bytes a
  // run, most of them absent) 0.85. An unknown size has none.
  bool filterPays(long long dictionaryBytes) const {
    return mayHaveFilter() && dictionaryBytes >= 0 &&
           dictionaryBytes >= kDictionaryBytesPerRun * textRuns_;
  }
  // Whether the last build's table is large enough for a filter: the text
  // alone decides, not the dictionary.
  bool mayHaveFilter() const { return tableBytes_ >= kFilteredTableBytes; }
  // Where mayHaveFilter: clears the filter's storage, so that the memory
  // that a run touches depends on the text alone, not on whether the
  // dictionary is large enough for a filter (up to 705 KiB beside tables of
  // the most runs).
  void clearFilter();
  // Has the filter filled from now on: each length up to the cut built
  // after this call (buildLength) fills its filter words as it inserts its
  // runs. Once after each prepare, before any buildLength.
  void buildFilter();
  // After buildFilter, for a word of `length` bytes whose table is built:
  // false only when the word whose probeHash is `hash` has no run (some of
  // its bits are clear). Reads one 8-byte word of the filter.
  bool mayOccur(uint64_t hash, int length) const {
    const FilterBits bits = filterBitsFor(hash, ways_[length].filter);
    return (filter_[bits.word] & bits.bits) == bits.bits;
  }

  // Asks for the probe's home bucket to be brought into the cache, for a
  // find some words later.
  void prefetch(const Probe& probe) const { prefetchLine(&buckets_[probe.bucket]); }

  // The position of the first entry of the word's run in the table's order
  // at the build, 0 when the word does not occur; `probe` is the word's
  // probeFor. A word holding a "." must not be looked up when the text
  // reaches the word area: its search meets that area (occurrence_marking.h).
  // kCut as for probeFor: true exactly when the text has a cut.
  template <bool kCut>
  int32_t find(const WordBytes& word, const Probe& probe) const {
    return findIn<kCut>(word, probe);
  }

  // find in two steps, for a text without a cut (cutLength() is
  // kMaxWordLength), so that a batch of words can ask for the text's lines
  // and their marks between the steps. candidateOf(probe) reads the probe's
  // home bucket: the position in its first slot whose fingerprint is the
  // probe's; 0 when there is none and the bucket has a free slot (the word
  // has no run); kNoCandidate when there is none in a full bucket.
  // findFrom(word, probe, candidate) then gives what find gives: the
  // candidate itself when the word agrees with the text there, as it
  // nearly always does for a word that occurs, else find's own answer.
  static constexpr int32_t kNoCandidate = -1;
  int32_t candidateOf(const Probe& probe) const;
  int32_t findFrom(const WordBytes& word, const Probe& probe, int32_t candidate) const {
    if (candidate == 0) return 0;
    if (candidate != kNoCandidate && agreesAt(word, candidate)) return candidate;
    return findIn<false>(word, probe);
  }
  // Asks for the line of the text at `position` (0 to n) to be brought into
  // the cache.
  void prefetchText(int32_t position) const { prefetchLine(text_ + position); }

 private:
  // A length's buckets, or its words of the filter. 8 bytes, so that a
  // lookup finds its length's table with one scaled load (a table of 16
  // bytes cost the lookup loop an instruction a word).
  struct Table {
    uint32_t first;  // first bucket (filter word)
    uint32_t count;  // buckets (filter words)
  };
  // A run's filter word and the bits that it sets there.
  struct FilterBits {
    uint32_t word;
    uint64_t bits;
  };
  static FilterBits filterBitsFor(uint64_t hash, const Table& table);
  // The same as hashOf for a word given as the two halves of its block.
  static uint64_t hashOf(uint64_t first, uint64_t second);
  // Where the run whose hash is `hash` stands in `table`.
  static Probe probeIn(const Table& table, uint64_t hash);
  void insert(const Table& table, const Probe& probe, int16_t position);
  // insert, and the run's bits set in `filter` (its length's filter words).
  void insertFiltered(const Table& table, const Table& filter, uint64_t hash, int16_t position);
  static uint32_t nextBucket(const Table& table, uint32_t bucket) {
    return bucket + 1 == table.first + table.count ? table.first : bucket + 1;
  }
  // Whether the word's bytes are the text's at `position`.
  bool agreesAt(const WordBytes& word, int32_t position) const {
    const ByteBlock text = loadBlock(text_ + position);
    return equalBytes(blockAnd(text, leadingBytes(word.length)), word.bytes) == 0xFFFF;
  }
  // find from `probe`; kThroughCut: in the table that probeFor<true> chose,
  // the cut's for a word longer than the cut (findBeyondCut), else in the
  // table of the word's length.
  template <bool kThroughCut>
  int32_t findIn(const WordBytes& word, const Probe& probe) const;
  // The run of a word longer than the cut whose first C bytes agree with
  // the text at `position`, the first entry of their C-run, where the
  // whole word does not: 0 when it has none.
  int32_t findBeyondCut(const WordBytes& word, int16_t position) const;
  // The way a word of each length is looked up first: the bytes of it that
  // choose its probe (all of a word up to the cut, C of a longer one) and
  // the table of its length or of the cut.
  struct alignas(16) LookupWay {
    uint8_t keep[16];
    Table table;
    Table filter;
  };
  // Of runs counted by length (entry L, 1 to 16), the cut that prepare
  // takes (kMaxWordLength for none).
  static int chooseCut(const std::array<long, kMaxWordLength + 1>& runs);
  // Fills depth_ for the cut's runs, and counts in `entries` the runs of
  // each longer length that the tables hold.
  void measureCutRuns(int16_t n, const NeighbourPrefixes& prefixes,
                      std::array<long, kMaxWordLength + 1>& entries);

  // One line: the fingerprints, then how many slots are filled, then the
  // positions. Fingerprint 0 marks a free slot; slots fill from the first on.
  struct alignas(64) Bucket {
    uint8_t fingerprints[kSlots];
    uint8_t filled;
    int16_t positions[kSlots];
  };
  static_assert(sizeof(Bucket) == 64);
  // The slots of `at` whose fingerprint is the byte that fills `wanted`, as
  // bits.
  static unsigned slotsHolding(const Bucket& at, const ByteBlock& wanted);

  // First, so that a bucket's address is the index's own plus 64 times its
  // number, with nothing to add.
  std::array<Bucket, kMaxBuckets> buckets_;
  // The hashOf of the run of the length that `keep` keeps, at `position`.
  uint64_t runHash(int16_t position, const LeadingHalves& keep) const;

  const uint8_t* text_ = nullptr;
  PositionTable table_{nullptr, 0};
  long tableBytes_ = 0;        // of the last build's tables, all lengths
  long runs_ = 0;              // held in the last build's tables, all lengths
  long textRuns_ = 0;          // of the last build's text, all lengths
  int cut_ = kMaxWordLength;   // the last build's cut
  uint32_t builtLengths_ = 0;  // bit L: the table of length L is built
  bool filterBuilt_ = false;
  // The runs of length L start at entries byShared_[0..runsByLength_[L]).
  std::array<long, kMaxWordLength + 1> runsByLength_{};
  // The runs that the table of length L holds.
  std::array<long, kMaxWordLength + 1> entriesByLength_{};
  std::array<Table, kMaxWordLength + 1> tables_{};
  std::array<LookupWay, kMaxWordLength + 1> ways_{};
  std::array<Table, kMaxWordLength + 1> filterTables_{};
  std::array<uint64_t, kMaxFilterWords> filter_;
  // The build's list of entries by shared prefix.
  std::array<int16_t, kTableEntries> byShared_;
  // Under a cut, by position: the depth of the C-run that the position's
  // entry lies in, 16 when its entries share all 16 bytes (one entry
  // alone among them).
  std::array<uint8_t, kTableEntries> depth_;
};

// When the dictionary pass asks the filter of a PrefixRunIndex whose filter
// pays. Told of each word that the filter stopped and of each batch of words
// looked up in the table, it judges every kWindow words looked up: the
// filter is asked from the first word while it stops at least as many words
// as reach the table, and after a window in which it stopped fewer, the
// words of the next kRestWords go straight to the table before it is asked
// again (counted in words, so that the rest does not depend on the size of
// the pass's batches). On a dictionary of words that mostly occur its test
// costs more than the waits that it saves.
class FilterUse {
 public:
  static constexpr long kWindow = 1024;
  static constexpr long kRestWords = 8192;

  // Whether the filter is to be asked for the next word.
  bool asking() const { return asking_; }
  // A word that the filter stopped.
  void stopped() { ++stopped_; }
  // `batch` words looked up in the table.
  void lookedUp(long batch) {
    if (!asking_) {
      rest_ -= batch;
      asking_ = rest_ <= 0;
      return;
    }
    looked_ += batch;
    if (looked_ < kWindow) return;
    asking_ = stopped_ >= looked_;
    rest_ = kRestWords;
    looked_ = stopped_ = 0;
  }

 private:
  bool asking_ = true;
  long looked_ = 0;   // words looked up in this window
  long stopped_ = 0;  // words stopped in this window
  long rest_ = 0;     // words left to look up without asking
};

// Which lengths' tables of a prepared PrefixRunIndex the dictionary pass
// builds, for a dictionary of known size. A run costs about as much to
// index as a word of its length saves with the index over the halving
// search, but a length with next to no words has no use for its table: the
// dictionary of a CJK-like text has words of 3, 6, ..., 15 bytes only (of
// 2-byte letters, even lengths only), and the tables of the other lengths
// hold 65 % of that text's runs; left out, the pass takes 0.86 of the time.
// Leaving out lengths with some words, as the English words of 11 to 16
// letters (fewer than their runs), took more time, not less (1.18): their
// halving searches, beside the table, wait on memory at every step.
class LengthChoice {
 public:
  // A length's table is built when its words to expect reach 1/kRunsPerWord
  // of its runs.
  static constexpr long kRunsPerWord = 64;
  // All lengths are built unless those left out hold at least this share of
  // the runs (in percent): a pass with every table built needs no test of a
  // word's length (which costs 4 % on random a and b).
  static constexpr long kLeftOutPercent = 25;
  static constexpr uint32_t kAllLengths = ((1u << kMaxWordLength) - 1) << 1;
  // The first lines looked at, at most (about 1,400 English words).
  static constexpr std::size_t kSampleBytes = 16 * 1024;

  // The lengths to build at once (bit L for length L) for a dictionary of
  // about `dictionaryBytes` bytes whose first lines are `lines` (those read
  // ahead, at most kSampleBytes of them; a last line without its CR is not
  // counted, a blank line counts as no word): the words of each
  // length to expect in proportion to them, and the cut's length beside
  // any longer one. kAllLengths unless the lengths left out hold
  // kLeftOutPercent of the runs or more.
  static uint32_t fromFirstLines(std::string_view lines, long long dictionaryBytes,
                                 const PrefixRunIndex& index);

  // A word of `length` bytes searched by halving, its table left out: true
  // when its table is to be built now, once its words reach what would have
  // had it built, so that a dictionary whose first lines mislead costs at
  // most those words by halving.
  bool halved(int length, const PrefixRunIndex& index) {
    return ++words_[length] * kRunsPerWord >= index.runsOf(length);
  }

 private:
  std::array<long, kMaxWordLength + 1> words_{};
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

inline bool HalvingSearches::bytesOccur(const WordBytes& word) const {
  // All 16 bytes, those behind the word made 0, which the last keys hold
  // (zeros follow the text's "."): a loop of fixed length, not one that ends
  // where the word does.
  const LeadingHalves keep = leadingHalves(word.length);
  const uint64_t halves[2] = {lowHalf(word.bytes) & keep.first, highHalf(word.bytes) & keep.second};
  unsigned occur = 1;
  for (const uint64_t half : halves) {
    for (int shift = 0; shift < 64; shift += 8) occur &= inKeys_[(half >> shift) & 0xFF];
  }
  return occur != 0;
}

namespace dictionary_search_detail {

// Bytes k to k+3 (k 0 to 12) of the 16 whose little-endian halves are lo
// (bytes 0 to 7) and hi (8 to 15), as a 4-byte load from them gives them.
inline uint32_t pieceAt(uint64_t lo, uint64_t hi, int k) {
  const int shift = 8 * (k & 7);
  const uint64_t from = k < 8 ? lo : hi;
  const uint64_t next = k < 8 ? hi : 0;
  // Shifted twice, so that a shift of 0 takes nothing of `next`.
  return static_cast<uint32_t>((from >> shift) | ((next << 1) << (63 - shift)));
}

// The filter's bit of a piece: the high bits of a multiplicative hash.
inline uint32_t pieceBit(uint32_t piece, int bits) {
  return (piece * uint32_t{0x9E3779B1}) >> (32 - bits);
}

}  // namespace dictionary_search_detail

inline bool HalvingSearches::piecesMayOccur(const WordBytes& word) const {
  using dictionary_search_detail::pieceAt;
  using dictionary_search_detail::pieceBit;
  if (!piecesHashed_ || word.length < 4) return true;
  const uint64_t lo = lowHalf(word.bytes);
  const uint64_t hi = highHalf(word.bytes);
  const int last = word.length - 4;
  uint64_t held = 1;
  for (const int k : {0, last / 2, last}) {
    const uint32_t bit = pieceBit(pieceAt(lo, hi, k), kPieceBits);
    held &= pieceBits_[bit >> 6] >> (bit & 63);
  }
  return held != 0;
}

inline void HalvingSearches::add(const WordBytes& word) {
  // The pieces first: once hashed they stop most words that the bytes would,
  // in three loads where the bytes take sixteen.
  if (!piecesMayOccur(word) || !bytesOccur(word)) return;
  if (!piecesHashed_ && --piecesDue_ <= 0) hashPieces();
  if (word.length <= 8) {
    shortWords_[shortCount_++] = word;
    if (shortCount_ == kShortSideBySide) searchShort();
  } else {
    longWords_[longCount_++] = word;
    if (longCount_ == kLongSideBySide) searchLong();
  }
}

inline uint64_t PrefixRunIndex::hashOf(const WordBytes& word) {
  const uint64_t first = lowHalf(word.bytes);
  const uint64_t second = highHalf(word.bytes);
  return hashOf(first, second);
}

inline uint64_t PrefixRunIndex::hashOf(uint64_t first, uint64_t second) {
  // One wide multiply folds both halves into every bit of the hash.
  const WideNumber product = multiplyWide(first ^ 0x9E3779B97F4A7C15, second ^ 0xC2B2AE3D27D4EB4F);
  return product.high ^ product.low;
}

inline PrefixRunIndex::Probe PrefixRunIndex::probeIn(const Table& table, uint64_t hash) {
  const uint32_t place = static_cast<uint32_t>(((hash >> 32) * table.count) >> 32);
  const uint8_t fingerprint = static_cast<uint8_t>(hash);
  return {table.first + place, static_cast<uint8_t>(fingerprint + (fingerprint == 0))};
}

namespace dictionary_search_detail {

// The filter's patterns of three bits in a word, each bit chosen by six
// bits of a splitmix64 number: looked up, a word's bits take one load where
// three variable shifts took about 13 more instructions a word. There are
// 1,024 patterns (8 KiB) against the 41,664 sets of three bits, so a word
// whose pattern another run of its filter word has passes: on english-insane
// 5.5 % of the words reach the table instead of 4.8 %.
inline constexpr int kFilterPatterns = 1024;
inline constexpr auto kFilterPatternBits = [] {
  std::array<uint64_t, kFilterPatterns> patterns{};
  uint64_t state = 0;
  for (uint64_t& pattern : patterns) {
    state += 0x9E3779B97F4A7C15;
    uint64_t mixed = state;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EB;
    mixed ^= mixed >> 31;
    pattern = (uint64_t{1} << (mixed & 63)) | (uint64_t{1} << ((mixed >> 6) & 63)) |
              (uint64_t{1} << ((mixed >> 12) & 63));
  }
  return patterns;
}();

}  // namespace dictionary_search_detail

inline PrefixRunIndex::FilterBits PrefixRunIndex::filterBitsFor(uint64_t hash, const Table& table) {
  // The word from the same high bits as the bucket, the pattern from bits 8
  // to 17, which neither the bucket nor the fingerprint uses.
  const auto place = static_cast<uint32_t>(((hash >> 32) * table.count) >> 32);
  using dictionary_search_detail::kFilterPatternBits;
  using dictionary_search_detail::kFilterPatterns;
  const uint64_t bits = kFilterPatternBits[(hash >> 8) & (kFilterPatterns - 1)];
  return {table.first + place, bits};
}

inline unsigned PrefixRunIndex::slotsHolding(const Bucket& at, const ByteBlock& wanted) {
  constexpr unsigned kSlotBits = (1u << kSlots) - 1;
  // Slots 0 to 15, then 16 to 20 with the bytes behind them (masked off).
  const ByteBlock low = loadAlignedBlock(at.fingerprints);
  const ByteBlock high = loadAlignedBlock(at.fingerprints + 16);
  return (equalBytes(low, wanted) | equalBytes(high, wanted) << 16) & kSlotBits;
}

inline int32_t PrefixRunIndex::candidateOf(const Probe& probe) const {
  const Bucket& at = buckets_[probe.bucket];
  const unsigned match = slotsHolding(at, blockOf(probe.fingerprint));
  if (match != 0) return at.positions[countTrailingZeros(match)];
  return at.filled < kSlots ? 0 : kNoCandidate;
}

template <bool kThroughCut>
inline int32_t PrefixRunIndex::findIn(const WordBytes& word, const Probe& probe) const {
  const ByteBlock keep = leadingBytes(word.length);
  const ByteBlock wanted = blockOf(probe.fingerprint);
  for (uint32_t bucket = probe.bucket;;) {
    const Bucket& at = buckets_[bucket];
    for (unsigned match = slotsHolding(at, wanted); match != 0; match &= match - 1) {
      const int16_t position = at.positions[countTrailingZeros(match)];
      const ByteBlock text = loadBlock(text_ + position);
      if (equalBytes(blockAnd(text, keep), word.bytes) == 0xFFFF) {
        return position;
      }
      // A word longer than the cut may still lie beyond its C-run's first
      // entry when its first C bytes are the text's there.
      if (kThroughCut && word.length > cut_) {
        const ByteBlock cut = loadAlignedBlock(ways_[word.length].keep);
        if (equalBytes(blockAnd(text, cut), blockAnd(word.bytes, cut)) == 0xFFFF) {
          return findBeyondCut(word, position);
        }
      }
    }
    // Runs go to the first bucket from their own with a free slot, and
    // slots are never freed: a free slot here means the word has no run.
    if (at.filled < kSlots) return 0;
    bucket = nextBucket(kThroughCut ? ways_[word.length].table : tables_[word.length], bucket);
  }
}

}  // namespace segcheck
