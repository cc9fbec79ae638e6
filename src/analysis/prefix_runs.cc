#include "analysis/prefix_runs.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>

namespace segcheck {
namespace {

// Bytes the two keys share from their first byte on, 0 to 16.
int sharedBytes(const SortedKeys::Key& a, const SortedKeys::Key& b) {
  const uint64_t high = a.high ^ b.high;
  if (high != 0) return std::countl_zero(high) / 8;
  const uint64_t low = a.low ^ b.low;
  if (low != 0) return 8 + std::countl_zero(low) / 8;
  return kMaxWordLength;
}

}  // namespace

WordBytes prefixOfKey(const SortedKeys::Key& key, int length) {
  // The halves hold the bytes big-endian; in a block byte 0 comes first.
  const __m128i bytes = _mm_set_epi64x(static_cast<long long>(__builtin_bswap64(key.low)),
                                       static_cast<long long>(__builtin_bswap64(key.high)));
  return {_mm_and_si128(bytes, leadingBytes(length)), length};
}

namespace {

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

void measureNeighbourPrefixes(const SortedKeys& keys, int16_t n, NeighbourPrefixes& prefixes) {
  prefixes.length[1] = 0;
  for (int k = 2; k <= n; ++k) {
    prefixes.length[k] = static_cast<uint8_t>(sharedBytes(keys.at(k - 1), keys.at(k)));
  }
}

int32_t findRunByHalving(const SortedKeys& keys, int16_t n, const WordBytes& word) {
  // A key comes before the word in its first L bytes exactly when it is less
  // than the word with zeros behind, after it exactly when it is greater
  // than the word with all ones behind.
  const __m128i filled = _mm_or_si128(word.bytes, _mm_andnot_si128(leadingBytes(word.length),
                                                                   _mm_set1_epi8(-1)));
  const Wide below = bigEndian(word.bytes);
  const Wide above = bigEndian(filled);
  int32_t lo = 0;
  int32_t hi = n + 1;
  for (int32_t step = n;; step = (step + 1) / 2) {
    const int32_t up = lo + step;
    if (up <= n && wide(keys.at(up).high, keys.at(up).low) < below) lo = up;
    const int32_t down = hi - step;
    if (down >= 1 && wide(keys.at(down).high, keys.at(down).low) > above) hi = down;
    if (step == 1) break;
  }
  return hi - lo >= 2 ? lo + 1 : 0;
}

void PrefixRunIndex::insert(const Probe& probe, int length, int16_t entry) {
  const __m128i zero = _mm_setzero_si128();
  for (uint32_t bucket = probe.bucket;;) {
    uint8_t* prints = fingerprints_.data() + bucket * kSlots;
    const __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(prints));
    const unsigned free = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)));
    if (free != 0) {
      const int slot = std::countr_zero(free);
      prints[slot] = probe.fingerprint;
      entries_[bucket * kSlots + slot] = entry;
      return;
    }
    bucket = nextBucket(length, bucket);
  }
}

void PrefixRunIndex::build(const TextStore& store, PositionTable table, const SortedKeys& keys,
                           int16_t n, const NeighbourPrefixes& prefixes) {
  text_ = store.bytes.data();
  positions_ = table.data();
  // Entry k starts the runs of lengths above its shared prefix.
  std::array<long, kMaxWordLength + 2> shared{};
  for (int k = 1; k <= n; ++k) ++shared[prefixes.length[k]];
  long runs = 0;
  long buckets = 0;
  long startingBelow = 0;
  for (int length = 1; length <= kMaxWordLength; ++length) {
    startingBelow += shared[length - 1];
    const long count = startingBelow / kMeanRuns + 1;
    tables_[length] = {static_cast<uint32_t>(buckets), static_cast<uint32_t>(count)};
    runs += startingBelow;
    buckets += count;
  }
  runs_ = runs;
  buckets_ = buckets;
  std::fill_n(fingerprints_.begin(), buckets * kSlots, uint8_t{0});
  for (int k = 1; k <= n; ++k) {
    // The key's bytes as whole loads of the text hold them.
    const uint64_t first = __builtin_bswap64(keys.at(k).high);
    const uint64_t second = __builtin_bswap64(keys.at(k).low);
    for (int length = prefixes.length[k] + 1; length <= kMaxWordLength; ++length) {
      const LeadingHalves keep = leadingHalves(length);
      insert(probeFor(first & keep.first, second & keep.second, length), length,
             static_cast<int16_t>(k));
    }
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
