#include "analysis/dictionary_search.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "analysis/big_endian.h"
#include "textio/text_bytes.h"

namespace segcheck {
namespace {

// Bytes the two keys share from their first byte on, 0 to 16; without a
// jump on the keys, which differ anywhere: half the keys of an English text
// share their first 8 bytes with the key before, and a jump on that was
// mispredicted about as often.
int sharedBytes(const SortKey& a, const SortKey& b) {
  const uint64_t high = a.high ^ b.high;
  const uint64_t low = a.low ^ b.low;
  const uint64_t highEqual = uint64_t{0} - (high == 0);
  // The half that decides, and a bit that stops the count at its last byte.
  const uint64_t decides = (high & ~highEqual) | (low & highEqual);
  const int bytes = countLeadingZeros(decides | 1) / 8 + (decides == 0);
  return static_cast<int>(highEqual & 8) + bytes;
}

// Runs of a table hashed at a time before the first of them is inserted.
// Hashed each just before its insert, every insert waited on its own hash
// and then on its bucket's line: 0.97 of the time on the English text,
// 0.98 on cjk, 0.99 on english-insane (31 pairs), random-93 level.
constexpr int kHashedAtOnce = 64;

// For g in 0..count-1, in that order, insertRun(hashOf(p), p) for the
// position p = entryAt(g); up to kHashedAtOnce hashes are taken before
// their inserts.
template <typename EntryAt, typename HashOf, typename InsertRun>
void insertHashedAhead(long count, EntryAt entryAt, HashOf hashOf, InsertRun insertRun) {
  uint64_t hashes[kHashedAtOnce];
  int16_t positions[kHashedAtOnce];
  for (long first = 0; first < count; first += kHashedAtOnce) {
    const int held = static_cast<int>(std::min<long>(kHashedAtOnce, count - first));
    for (int k = 0; k < held; ++k) {
      positions[k] = entryAt(first + k);
      hashes[k] = hashOf(positions[k]);
    }
    for (int k = 0; k < held; ++k) insertRun(hashes[k], positions[k]);
  }
}

using Wide = WideNumber;

Wide wide(uint64_t high, uint64_t low) {
  return {high, low};
}

}  // namespace

void measureNeighbourPrefixes(const TextStore& store, PositionTable table, int16_t n,
                              NeighbourPrefixes& prefixes) {
  const uint8_t* text = store.bytes.data();
  prefixes.length[1] = 0;
  SortKey previous = storedKeyAt(text, table[1]);
  for (int k = 2; k <= n; ++k) {
    const SortKey key = storedKeyAt(text, table[k]);
    prefixes.length[k] = static_cast<uint8_t>(sharedBytes(previous, key));
    previous = key;
  }
}

long estimateRuns(const TextStore& store, PositionTable table, int16_t n) {
  const uint8_t* text = store.bytes.data();
  long runs = n >= 1 ? kMaxWordLength : 0;
  for (int k = 2; k <= n; k += kRunSample) {
    const int shared = sharedBytes(storedKeyAt(text, table[k - 1]), storedKeyAt(text, table[k]));
    runs += kRunSample * (kMaxWordLength - shared);
  }
  return runs;
}

HalvingSearches::HalvingSearches(const TextStore& store, PositionTable table, int16_t n,
                                 OccurrenceMasks masks)
    : text_(store.bytes.data()), table_(table), n_(n), masks_(masks) {
  // A key holds bytes of the text and its closing "." at n+1, then zeros.
  std::fill(std::begin(inKeys_), std::end(inKeys_), uint8_t{0});
  for (int p = 1; p <= n + 1; ++p) inKeys_[text_[p]] = 1;
  inKeys_[0] = 1;
  piecesDue_ = n / kBytesPerWordBeforePieces;
  // The bound lies among n+1 places (behind entry 0 to behind entry n);
  // each pass halves what is left, rounded down, whatever the probe says.
  for (int32_t left = n + 1; left > 1; left -= left / 2) steps_[stepCount_++] = left / 2;
}

// One word's search in progress: lo and hi point at entries of the sorted
// table, the word's bounds beside them. A key comes before the word in its
// first L bytes exactly when it is less than the word with zeros behind
// (`below`), after it exactly when it is greater than the word with all
// ones behind (`above`). lo starts at entry 0 and hi at entry n+1, taken
// as before and after every word, and neither is read. Each pass moves lo
// up by its step while the key there is still before the word (hi down
// while after it), and the steps are the halves of what is left: lo plus
// what is left never passes n+1 (hi minus it never 0), so every probe reads
// an entry of 1..n, and after the last pass lo is the last entry before the
// word and hi the first after it, where the bounds tests of
// findOccurrenceRange leave them.
struct dictionary_search_detail::Search {
  const int16_t* lo;
  const int16_t* hi;
  uint64_t belowHigh, belowLow;
  uint64_t aboveHigh, aboveLow;
};

namespace {

using dictionary_search_detail::Search;

Search startSearch(PositionTable table, int16_t n, const WordBytes& word) {
  const uint64_t first = lowHalf(word.bytes);
  const uint64_t second = highHalf(word.bytes);
  const LeadingHalves keep = leadingHalves(word.length);
  return {table.data(),
          table.data() + n + 1,
          reverseBytes(first),
          reverseBytes(second),
          reverseBytes(first | ~keep.first),
          reverseBytes(second | ~keep.second)};
}

// Both probes of a pass for a word of at most 8 bytes: it is decided by the
// first 8 bytes of a key, since the rest of `below` is 0 and of `above` all
// ones. Selects, not jumps: the outcomes are as good as random.
inline void probeShort(const uint8_t* text, Search& search, int64_t step) {
  const int16_t* below = search.lo + step;
  const int16_t* above = search.hi - step;
  search.lo = loadBigEndian(text + *below) < search.belowHigh ? below : search.lo;
  search.hi = loadBigEndian(text + *above) > search.aboveHigh ? above : search.hi;
}

// The same for a word of 9 to 16 bytes, on all 16 bytes of a key; its high
// half is all word, so `aboveHigh` is `belowHigh`.
inline void probeLong(const uint8_t* text, Search& search, int64_t step) {
  const int16_t* below = search.lo + step;
  const int16_t* above = search.hi - step;
  const SortKey belowStored = storedKeyAt(text, *below);
  const SortKey aboveStored = storedKeyAt(text, *above);
  const Wide belowKey = wide(belowStored.high, belowStored.low);
  const Wide aboveKey = wide(aboveStored.high, aboveStored.low);
  search.lo = belowKey < wide(search.belowHigh, search.belowLow) ? below : search.lo;
  search.hi = aboveKey > wide(search.belowHigh, search.aboveLow) ? above : search.hi;
}

// Every pass for each search in turn; separate variables, not an array, so
// that they stay in registers.
template <bool kLong, typename... Searches>
void runPasses(const uint8_t* text, const int32_t* steps, int count, Searches&... searches) {
  for (int pass = 0; pass < count; ++pass) {
    const int64_t step = steps[pass];
    if constexpr (kLong) {
      (probeLong(text, searches, step), ...);
    } else {
      (probeShort(text, searches, step), ...);
    }
  }
}

}  // namespace

void HalvingSearches::hashPieces() {
  using dictionary_search_detail::pieceAt;
  using dictionary_search_detail::pieceBit;
  std::fill(std::begin(pieceBits_), std::end(pieceBits_), uint64_t{0});
  // A key's bytes from n+2 on are zeros (or, where the keys reach the word
  // area, no word of these searches matches past the text's "."): the
  // pieces from n+2 on add nothing but the piece of zeros.
  for (int p = 1; p <= n_ + 2; ++p) {
    uint64_t lo;
    std::memcpy(&lo, text_ + p, sizeof lo);
    const uint32_t bit = pieceBit(pieceAt(lo, 0, 0), kPieceBits);
    pieceBits_[bit >> 6] |= uint64_t{1} << (bit & 63);
  }
  piecesHashed_ = true;
}

void HalvingSearches::finish() {
  if (shortCount_ > 0) searchShort();
  if (longCount_ > 0) searchLong();
}

void HalvingSearches::mark(const Search& search, int length) {
  const auto lo = static_cast<int32_t>(search.lo - table_.data());
  const auto hi = static_cast<int32_t>(search.hi - table_.data());
  if (hi - lo < 2) return;
  const auto bit = static_cast<uint16_t>(1u << (length - 1));
  // The run's entries get the bit together: set at its first, the word was
  // listed before.
  if ((masks_[table_[lo + 1]] & bit) != 0) return;
  for (int32_t k = lo + 1; k < hi; ++k) masks_[table_[k]] |= bit;
}

void HalvingSearches::searchShort() {
  // The free places of a last group hold copies of its first word.
  for (int k = shortCount_; k < kShortSideBySide; ++k) shortWords_[k] = shortWords_[0];
  Search s0 = startSearch(table_, n_, shortWords_[0]);
  Search s1 = startSearch(table_, n_, shortWords_[1]);
  Search s2 = startSearch(table_, n_, shortWords_[2]);
  Search s3 = startSearch(table_, n_, shortWords_[3]);
  runPasses<false>(text_, steps_, stepCount_, s0, s1, s2, s3);
  const Search* done[] = {&s0, &s1, &s2, &s3};
  for (int k = 0; k < shortCount_; ++k) mark(*done[k], shortWords_[k].length);
  shortCount_ = 0;
}

void HalvingSearches::searchLong() {
  for (int k = longCount_; k < kLongSideBySide; ++k) longWords_[k] = longWords_[0];
  Search s0 = startSearch(table_, n_, longWords_[0]);
  Search s1 = startSearch(table_, n_, longWords_[1]);
  Search s2 = startSearch(table_, n_, longWords_[2]);
  Search s3 = startSearch(table_, n_, longWords_[3]);
  Search s4 = startSearch(table_, n_, longWords_[4]);
  Search s5 = startSearch(table_, n_, longWords_[5]);
  runPasses<true>(text_, steps_, stepCount_, s0, s1, s2, s3, s4, s5);
  const Search* done[] = {&s0, &s1, &s2, &s3, &s4, &s5};
  for (int k = 0; k < longCount_; ++k) mark(*done[k], longWords_[k].length);
  longCount_ = 0;
}

void PrefixRunIndex::insert(const Table& table, const Probe& probe, int16_t position) {
  uint32_t bucket = probe.bucket;
  while (buckets_[bucket].filled == kSlots) bucket = nextBucket(table, bucket);
  Bucket& at = buckets_[bucket];
  const int slot = at.filled++;
  at.fingerprints[slot] = probe.fingerprint;
  at.positions[slot] = position;
}

void PrefixRunIndex::insertFiltered(const Table& table, const Table& filter, uint64_t hash,
                                    int16_t position) {
  insert(table, probeIn(table, hash), position);
  const FilterBits bits = filterBitsFor(hash, filter);
  filter_[bits.word] |= bits.bits;
}

uint64_t PrefixRunIndex::runHash(int16_t position, const LeadingHalves& keep) const {
  // The run's bytes as a word's block holds them: the text at the position.
  uint64_t halves[2];
  std::memcpy(halves, text_ + position, sizeof halves);
  return hashOf(halves[0] & keep.first, halves[1] & keep.second);
}

void PrefixRunIndex::prepare(const TextStore& store, PositionTable table, int16_t n,
                             const NeighbourPrefixes& prefixes) {
  text_ = store.bytes.data();
  table_ = table;
  builtLengths_ = 0;
  filterBuilt_ = false;
  // The entries grouped by their shared prefix, each group in table order:
  // the runs of length L start at the entries of groups 0 to L-1.
  std::array<int, kMaxWordLength + 2> groupEnd{};
  for (int k = 1; k <= n; ++k) ++groupEnd[prefixes.length[k] + 1];
  for (int shared = 1; shared <= kMaxWordLength + 1; ++shared) {
    groupEnd[shared] += groupEnd[shared - 1];
  }
  std::array<int, kMaxWordLength + 1> place{};
  std::copy_n(groupEnd.begin(), kMaxWordLength + 1, place.begin());
  for (int k = 1; k <= n; ++k) byShared_[place[prefixes.length[k]]++] = static_cast<int16_t>(k);

  textRuns_ = 0;
  for (int length = 1; length <= kMaxWordLength; ++length) {
    runsByLength_[length] = groupEnd[length];
    textRuns_ += groupEnd[length];
  }
  entriesByLength_ = runsByLength_;
  cut_ = chooseCut(runsByLength_);
  if (cut_ < kMaxWordLength) measureCutRuns(n, prefixes, entriesByLength_);

  runs_ = 0;
  long buckets = 0;
  long filterWords = 0;
  for (int length = 1; length <= kMaxWordLength; ++length) {
    const long count = entriesByLength_[length] / kMeanRuns + 1;
    // The words longer than the cut are tested in the cut's filter words.
    const long words = length <= cut_ ? runsByLength_[length] * kFilterBitsPerRun / 64 + 1 : 0;
    tables_[length] = {static_cast<uint32_t>(buckets), static_cast<uint32_t>(count)};
    filterTables_[length] = {static_cast<uint32_t>(filterWords), static_cast<uint32_t>(words)};
    buckets += count;
    filterWords += words;
    runs_ += entriesByLength_[length];
  }
  tableBytes_ = buckets * static_cast<long>(sizeof(Bucket));
  for (int length = 1; length <= kMaxWordLength; ++length) {
    const int first = std::min(length, cut_);
    LookupWay& way = ways_[length];
    std::memcpy(way.keep, dictionary_search_detail::kLeadingBytes[first].bytes, sizeof way.keep);
    way.table = tables_[first];
    way.filter = filterTables_[first];
  }
}

int PrefixRunIndex::chooseCut(const std::array<long, kMaxWordLength + 1>& runs) {
  // Under a cut at C, the runs of lengths up to C, and for each longer
  // length L those of the C-runs that split before L: each such C-run
  // holds one run of length L more than the splits between C and L, which
  // are runs[L] - runs[C]; so at most twice those.
  std::array<long, kMaxWordLength + 1> bound{};
  long upTo = 0;
  long least = 0;
  for (int cut = 1; cut <= kMaxWordLength; ++cut) {
    upTo += runs[cut];
    bound[cut] = upTo;
    for (int length = cut + 1; length <= kMaxWordLength; ++length) {
      bound[cut] += 2 * (runs[length] - runs[cut]);
    }
    if (cut == 1 || bound[cut] < least) least = bound[cut];
  }
  int cut = kMaxWordLength;
  while (bound[cut] * 100 > least * (100 + kCutSlackPercent)) --cut;
  return bound[cut] * 100 <= upTo * kCutPercent ? cut : kMaxWordLength;
}

void PrefixRunIndex::measureCutRuns(int16_t n, const NeighbourPrefixes& prefixes,
                                    std::array<long, kMaxWordLength + 1>& entries) {
  // Whether an entry goes on its C-run is a coin toss on a text like the
  // English one: both loops select, without a jump on it (with jumps the
  // English text's prepare took 451 us, without 368: medians of 21 runs).
  // From the last entry up, each C-run's depth at its first entry (the
  // least prefix that its other entries share with the one above); then
  // down, the depth of every entry's C-run at its position.
  int depth = kMaxWordLength;
  for (int k = n; k >= 1; --k) {
    const int shared = prefixes.length[k];
    const bool goesOn = shared >= cut_;
    // At an entry that goes on, the store is a placeholder: the loop below
    // writes every such entry's depth.
    depth_[table_[k]] = static_cast<uint8_t>(depth);
    depth = goesOn ? std::min(depth, shared) : kMaxWordLength;
  }
  // An entry starts a run of every length above its shared prefix; the
  // table of a length L above the cut holds it when its C-run splits
  // before L too.
  std::array<long, kMaxWordLength + 2> from{};
  for (int k = 1; k <= n; ++k) {
    const int16_t position = table_[k];
    const int shared = prefixes.length[k];
    const int stored = depth_[position];
    depth = shared < cut_ ? stored : depth;
    depth_[position] = static_cast<uint8_t>(depth);
    ++from[std::max(shared, depth) + 1];
  }
  long held = 0;
  for (int length = cut_ + 1; length <= kMaxWordLength; ++length) {
    held += from[length];
    entries[length] = held;
  }
}

void PrefixRunIndex::buildLength(int length) {
  if (built(length)) return;
  // Its words are looked up in the cut's table first.
  if (length > cut_) buildLength(cut_);
  builtLengths_ |= 1u << length;
  // Each table is cleared just before its inserts, which then find its
  // lines in the cache (clearing all tables first left the first lines'
  // inserts waiting on memory: half the build's time on the English text).
  const Table& place = tables_[length];
  std::memset(&buckets_[place.first], 0, place.count * sizeof(Bucket));
  const LeadingHalves keep = leadingHalves(length);
  const long starts = runsByLength_[length];
  const auto entryAt = [&](long g) { return table_[byShared_[g]]; };
  const auto hashOf = [&](int16_t position) { return runHash(position, keep); };
  if (length <= cut_ && filterBuilt_) {
    // The filter's words of this length, cleared as its table is, take
    // each run's bits from the hash of its insert.
    const Table& filter = filterTables_[length];
    std::memset(&filter_[filter.first], 0, filter.count * sizeof(uint64_t));
    insertHashedAhead(starts, entryAt, hashOf, [&](uint64_t hash, int16_t position) {
      insertFiltered(place, filter, hash, position);
    });
  } else if (length <= cut_) {
    insertHashedAhead(starts, entryAt, hashOf, [&](uint64_t hash, int16_t position) {
      insert(place, probeIn(place, hash), position);
    });
  } else {
    // Only the runs of C-runs that split before this length. A loop of its
    // own: the depth's test in one loop for both cost the English text 0.8 %
    // more instructions (48.35 M against 47.97 M). Hashed one by one: most
    // runs are left out here, and random-93 took 1.03 of the time hashed
    // ahead.
    for (long g = 0; g < starts; ++g) {
      const int16_t position = table_[byShared_[g]];
      if (depth_[position] >= length) continue;
      insert(place, probeIn(place, runHash(position, keep)), position);
    }
  }
}

int32_t PrefixRunIndex::findBeyondCut(const WordBytes& word, int16_t position) const {
  // All the C-run's entries share its depth's bytes with this one, where
  // the word differs from the text.
  if (depth_[position] >= word.length) return 0;
  return findIn<false>(word, probeIn(tables_[word.length], hashOf(word)));
}

void PrefixRunIndex::clearUnbuilt() {
  for (int length = 1; length <= kMaxWordLength; ++length) {
    if (built(length)) continue;
    const Table& place = tables_[length];
    std::memset(&buckets_[place.first], 0, place.count * sizeof(Bucket));
  }
}

void PrefixRunIndex::clearFilter() {
  const Table& last = filterTables_[kMaxWordLength];
  std::memset(filter_.data(), 0, (last.first + last.count) * sizeof(uint64_t));
}

void PrefixRunIndex::buildFilter() {
  filterBuilt_ = true;
}

uint32_t LengthChoice::fromFirstLines(std::string_view lines, long long dictionaryBytes,
                                      const PrefixRunIndex& index) {
  // Words of each length among the lines: blanks and line ends skipped, a
  // word taken up to its CR, as readDictionaryWord takes it.
  lines = lines.substr(0, kSampleBytes);
  std::array<long, kMaxWordLength + 1> words{};
  std::size_t counted = 0;  // bytes up to the last CR
  std::size_t start = 0;    // of the current word
  bool inWord = false;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const auto byte = static_cast<uint8_t>(lines[at]);
    if (byte == kCarriageReturn) {
      const std::size_t length = inWord ? at - start : 0;
      if (length <= kMaxWordLength) ++words[length];
      counted = at + 1;
      inWord = false;
    } else if (!inWord && byte > 32) {
      start = at;
      inWord = true;
    }
  }
  if (counted == 0) return kAllLengths;
  const double scale = std::max(1.0, static_cast<double>(dictionaryBytes) / counted);
  uint32_t lengths = 0;
  for (int length = 1; length <= kMaxWordLength; ++length) {
    const double expected = scale * static_cast<double>(words[length]);
    if (expected * kRunsPerWord >= static_cast<double>(index.runsOf(length))) {
      lengths |= 1u << length;
    }
  }
  // The words of a length above the cut are looked up in the cut's table.
  const int cut = index.cutLength();
  if ((lengths >> (cut + 1)) != 0) lengths |= 1u << cut;
  long leftOut = 0;
  for (int length = 1; length <= kMaxWordLength; ++length) {
    if (((lengths >> length) & 1) == 0) leftOut += index.runsOf(length);
  }
  return leftOut * 100 >= kLeftOutPercent * index.runs() ? lengths : kAllLengths;
}

void gatherRunStarts(int16_t n, PositionTable table, const NeighbourPrefixes& prefixes,
                     RunStarts& starts) {
  // From the last entry down, so that a group's bits reach its first entry.
  for (int k = n; k >= 2; --k) {
    if (prefixes.length[k] == kMaxWordLength) starts.bits[table[k - 1]] |= starts.bits[table[k]];
  }
}

void spreadRunStarts(int16_t n, PositionTable table, const NeighbourPrefixes& prefixes,
                     const RunStarts& starts, OccurrenceMasks masks) {
  uint32_t carried = 0;
  for (int k = 1; k <= n; ++k) {
    // The bits of lengths up to the shared prefix go on; entry 1 shares none.
    const uint32_t goesOn = (uint32_t{1} << prefixes.length[k]) - 1;
    const int16_t position = table[k];
    carried = starts.bits[position] | (carried & goesOn);
    masks[position] |= static_cast<uint16_t>(carried);
  }
}

}  // namespace segcheck
