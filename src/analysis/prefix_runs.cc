#include "analysis/prefix_runs.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>

namespace segcheck {
namespace {

// Bytes the two keys share from their first byte on, 0 to 16; without a
// jump on the keys, which differ anywhere: half the keys of an English text
// share their first 8 bytes with the key before, and a jump on that was
// mispredicted about as often.
int sharedBytes(const SortedKeys::Key& a, const SortedKeys::Key& b) {
  const uint64_t high = a.high ^ b.high;
  const uint64_t low = a.low ^ b.low;
  const uint64_t highEqual = uint64_t{0} - (high == 0);
  // The half that decides, and a bit that stops the count at its last byte.
  const uint64_t decides = (high & ~highEqual) | (low & highEqual);
  const int bytes = std::countl_zero(decides | 1) / 8 + (decides == 0);
  return static_cast<int>(highEqual & 8) + bytes;
}

using Wide = unsigned __int128;

Wide wide(uint64_t high, uint64_t low) {
  return (Wide{high} << 64) | low;
}

// The 16 bytes of a block as one number, byte 0 most significant.
Wide bigEndian(__m128i bytes) {
  const auto first = static_cast<uint64_t>(_mm_cvtsi128_si64(bytes));
  const auto second = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bytes, bytes)));
  return wide(__builtin_bswap64(first), __builtin_bswap64(second));
}

}  // namespace

WordBytes prefixOfKey(const SortedKeys::Key& key, int length) {
  // The halves hold the bytes big-endian; in a block byte 0 comes first.
  const __m128i bytes = _mm_set_epi64x(static_cast<long long>(__builtin_bswap64(key.low)),
                                       static_cast<long long>(__builtin_bswap64(key.high)));
  return {_mm_and_si128(bytes, leadingBytes(length)), length};
}

void measureNeighbourPrefixes(const SortedKeys& keys, int16_t n, NeighbourPrefixes& prefixes) {
  prefixes.length[1] = 0;
  for (int k = 2; k <= n; ++k) {
    prefixes.length[k] = static_cast<uint8_t>(sharedBytes(keys.at(k - 1), keys.at(k)));
  }
}

void measureLeadingPairs(const SortedKeys& keys, int16_t n, LeadingPairs& pairs) {
  // Only the pairs from the text's first to one behind its last are
  // written: a text of letters touches little of the table.
  pairs.lowest = static_cast<uint32_t>(keys.at(1).high >> 48);
  pairs.highest = static_cast<uint32_t>(keys.at(n).high >> 48);
  uint32_t next = pairs.lowest;  // the first pair not yet given its first entry
  for (int k = 1; k <= n; ++k) {
    const auto pair = static_cast<uint32_t>(keys.at(k).high >> 48);
    while (next <= pair) pairs.first[next++] = static_cast<uint16_t>(k);
  }
  pairs.first[next] = static_cast<uint16_t>(n + 1);
}

namespace {

// Where a word's two-ended halving search starts: entries lo+1..hi-1 share
// its first two bytes (its byte, for a word of one), and its run lies among
// them; `below` and `above` are the word with zeros and with all ones
// behind it. A key comes before the word in its first L bytes exactly when
// it is less than `below`, after it exactly when it is greater than `above`.
struct HalvingStart {
  Wide below;
  Wide above;
  int32_t lo;
  int32_t hi;
};

HalvingStart startHalving(const LeadingPairs& pairs, const WordBytes& word) {
  const __m128i filled =
      _mm_or_si128(word.bytes, _mm_andnot_si128(leadingBytes(word.length), _mm_set1_epi8(-1)));
  HalvingStart start{bigEndian(word.bytes), bigEndian(filled), 0, 1};
  const auto pair = static_cast<uint32_t>(start.below >> 112);
  const uint32_t from = std::max(pair, pairs.lowest);
  const uint32_t to = std::min(word.length == 1 ? pair | 0xFF : pair, pairs.highest);
  if (to < from) return start;
  start.lo = pairs.first[from] - 1;
  start.hi = std::max<int32_t>(pairs.first[to + 1], start.lo + 1);
  return start;
}

Wide keyAt(const SortedKeys& keys, int32_t entry) {
  return wide(keys.at(entry).high, keys.at(entry).low);
}

}  // namespace

int32_t findRunByHalving(const SortedKeys& keys, int16_t n, const LeadingPairs& pairs,
                         const WordBytes& word) {
  // A probe outside those entries is moved into 1..n; it lands on a key
  // that leaves lo or hi where they are, since the keys are sorted, or on
  // the last key before the word (the first after it), where lo (hi) ends.
  HalvingStart s = startHalving(pairs, word);
  for (int32_t step = s.hi - s.lo - 1; step > 0; step = step == 1 ? 0 : (step + 1) / 2) {
    const int32_t up = std::min<int32_t>(s.lo + step, n);
    if (keyAt(keys, up) < s.below) s.lo = up;
    const int32_t down = std::max(s.hi - step, 1);
    if (keyAt(keys, down) > s.above) s.hi = down;
  }
  return s.hi - s.lo >= 2 ? s.lo + 1 : 0;
}

void PrefixRunIndex::insert(const Probe& probe, int length, int16_t entry) {
  uint32_t bucket = probe.bucket;
  while (filled_[bucket] == kSlots) bucket = nextBucket(length, bucket);
  const int slot = filled_[bucket]++;
  fingerprints_[bucket * kSlots + slot] = probe.fingerprint;
  entries_[bucket * kSlots + slot] = entry;
}

void PrefixRunIndex::build(const TextStore& store, PositionTable table, const SortedKeys& keys,
                           int16_t n, const NeighbourPrefixes& prefixes) {
  text_ = store.bytes.data();
  positions_ = table.data();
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

  long buckets = 0;
  for (int length = 1; length <= kMaxWordLength; ++length) {
    const long count = groupEnd[length] / kMeanRuns + 1;
    tables_[length] = {static_cast<uint32_t>(buckets), static_cast<uint32_t>(count)};
    buckets += count;
  }
  runs_ = 0;
  buckets_ = buckets;
  std::fill_n(fingerprints_.begin(), buckets * kSlots, uint8_t{0});
  std::fill_n(filled_.begin(), buckets, uint8_t{0});
  // One length at a time, so that the inserts stay within one table.
  for (int length = 1; length <= kMaxWordLength; ++length) {
    const LeadingHalves keep = leadingHalves(length);
    const int starts = groupEnd[length];
    for (int g = 0; g < starts; ++g) {
      const int16_t k = byShared_[g];
      // The key's bytes as whole loads of the text hold them.
      const uint64_t first = __builtin_bswap64(keys.at(k).high) & keep.first;
      const uint64_t second = __builtin_bswap64(keys.at(k).low) & keep.second;
      insert(probeFor(first, second, length), length, k);
    }
    runs_ += starts;
  }
}

void spreadRunStarts(int16_t n, PositionTable table, const NeighbourPrefixes& prefixes,
                     const RunStarts& starts, OccurrenceMasks masks) {
  uint32_t carried = 0;
  for (int k = 1; k <= n; ++k) {
    // The bits of lengths up to the shared prefix go on; entry 1 shares none.
    const uint32_t goesOn = (uint32_t{1} << prefixes.length[k]) - 1;
    carried = starts.bits[k] | (carried & goesOn);
    masks[table[k]] |= static_cast<uint16_t>(carried);
  }
}

}  // namespace segcheck
