#include "analysis/position_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "analysis/big_endian.h"

namespace segcheck {
namespace {

constexpr int kWordBytes = 8;

int16_t compareBytewise(const uint8_t* a, const uint8_t* b, int count) {
  for (int k = 0; k < count; ++k) {
    if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
  }
  return 0;
}

// Whole-word loads may read up to 7 bytes beyond the last compared one; the
// padding of TextStore covers that for every comparison of at most 16 bytes
// in the text and word areas. Anything reaching further is compared bytewise.
bool wordLoadsFit(int a, int b, int count) {
  const int rounded = (count + kWordBytes - 1) / kWordBytes * kWordBytes;
  return std::max(a, b) + rounded <= TextStore::kSize;
}

int16_t compareByWords(const uint8_t* a, const uint8_t* b, int count) {
  for (int k = 0; k < count; k += kWordBytes) {
    uint64_t x = loadBigEndian(a + k);
    uint64_t y = loadBigEndian(b + k);
    const int left = count - k;
    if (left < kWordBytes) {
      // Keep the leading `left` bytes only: they sit in the high end.
      const uint64_t mask = ~uint64_t{0} << (8 * (kWordBytes - left));
      x &= mask;
      y &= mask;
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

int16_t comparePrefixes(const TextStore& store, int16_t a, int16_t b, int16_t count) {
  if (count <= 0) return 0;
  if (!wordLoadsFit(a, b, count)) return compareBytewise(store.at(a), store.at(b), count);
  return compareByWords(store.at(a), store.at(b), count);
}

StackGuard::StackGuard(std::size_t budgetBytes)
    : base_(static_cast<const char*>(__builtin_frame_address(0))), budget_(budgetBytes) {}

// Not inlined, so the frame measured is one below the caller's, never above.
__attribute__((noinline)) bool StackGuard::exhausted() const {
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  const auto base = reinterpret_cast<std::uintptr_t>(base_);
  // The stack grows down; a frame above the base has used nothing of the budget.
  if (here >= base) return false;
  return base - here >= budget_;
}

namespace {

// The sort's view of the entries when the keys are read from the store: each
// entry's key is its position, compared with comparePrefixes.
struct StoreKeys {
  const TextStore& store;
  PositionTable table;

  using Key = int16_t;
  Key keyOf(int entry) const { return table[entry]; }
  bool before(Key a, Key b) const { return comparePrefixes(store, a, b, kMaxWordLength) == -1; }
  void swapEntries(int i, int j) const { std::swap(table[i], table[j]); }
};

// Whether key a comes before key b: the halves compared as one number.
bool keyBefore(const SortedKeys::Key& a, const SortedKeys::Key& b) {
  using Wide = unsigned __int128;
  return ((Wide{a.high} << 64) | a.low) < ((Wide{b.high} << 64) | b.low);
}

// The sort's view when the keys have been gathered beside the table: each
// key moves with its entry, so that a comparison is two number compares.
struct GatheredKeys {
  PositionTable table;
  SortedKeys& keys;

  using Key = SortedKeys::Key;
  Key keyOf(int entry) const { return keys.at(entry); }
  bool before(Key a, Key b) const { return keyBefore(a, b); }
  void swapEntries(int i, int j) const {
    std::swap(table[i], table[j]);
    std::swap(keys.keys()[i], keys.keys()[j]);
  }
};

// kMeasured: whether `stats` may be set. The checker's own sort is never
// measured, and then its compares carry no test of the pointer and no count.
template <typename Keys, bool kMeasured = true>
struct SortRun {
  const Keys& keys;
  const StackGuard& guard;
  SortStats* stats;

  bool before(typename Keys::Key a, typename Keys::Key b) const {
    if constexpr (kMeasured) {
      if (stats != nullptr) ++stats->comparisons;
    }
    return keys.before(a, b);
  }
  void reachDepth(int depth) const {
    if constexpr (kMeasured) {
      if (stats != nullptr) stats->maxDepth = std::max(stats->maxDepth, depth);
    }
  }
};

// One partition step over lo..hi. Afterwards lo..j holds keys not above the
// pivot's, i..hi keys not below it, and anything between them equals it.
template <typename Keys, bool kMeasured>
std::pair<int, int> partition(const SortRun<Keys, kMeasured>& run, int lo, int hi) {
  const Keys& keys = run.keys;
  // The pivot is the key of the middle entry's position, taken before any
  // entry moves, so it stays put while entries are swapped.
  const typename Keys::Key pivot = keys.keyOf((lo + hi) / 2);
  int i = lo;
  int j = hi;
  do {
    while (run.before(keys.keyOf(i), pivot)) ++i;
    while (run.before(pivot, keys.keyOf(j))) --j;
    if (i <= j) {
      keys.swapEntries(i, j);
      ++i;
      --j;
    }
  } while (i <= j);
  return {i, j};
}

// The same partition step for the checker's own sort on gathered keys, with
// no count to keep: the scans walk pointers over the keys and the table side
// by side, so that an entry that stops both scans, as every entry does in a
// text of one repeated letter, costs two compares and one swap of each.
std::pair<int, int> partition(const SortRun<GatheredKeys, false>& run, int lo, int hi) {
  using Key = SortedKeys::Key;
  Key* const keys = run.keys.keys.keys();
  int16_t* const table = run.keys.table.data();
  const Key pivot = keys[(lo + hi) / 2];
  Key* ki = keys + lo;
  Key* kj = keys + hi;
  int16_t* ti = table + lo;
  int16_t* tj = table + hi;
  do {
    while (keyBefore(*ki, pivot)) ++ki, ++ti;
    while (keyBefore(pivot, *kj)) --kj, --tj;
    if (ki <= kj) {
      std::swap(*ki++, *kj--);
      std::swap(*ti++, *tj--);
    }
  } while (ki <= kj);
  return {static_cast<int>(ki - keys), static_cast<int>(kj - keys)};
}

// Sorts lo..hi. The smaller part of each partition is handed to a nested call
// and the larger one is taken on by this call, so every nested call covers at
// most half of its caller's range and the depth grows with log2 of the range.
template <typename Keys, bool kMeasured>
bool sortRange(const SortRun<Keys, kMeasured>& run, int lo, int hi, int depth) {
  if (run.guard.exhausted()) return false;
  run.reachDepth(depth);
  while (lo < hi) {
    const auto [i, j] = partition(run, lo, hi);
    const bool leftSmaller = j - lo < hi - i;
    if (leftSmaller) {
      if (lo < j && !sortRange(run, lo, j, depth + 1)) return false;
      lo = i;
    } else {
      if (i < hi && !sortRange(run, i, hi, depth + 1)) return false;
      hi = j;
    }
  }
  return true;
}

}  // namespace

void loadSortKey(const TextStore& store, int position, uint64_t& high, uint64_t& low) {
  high = loadBigEndian(store.at(position));
  low = loadBigEndian(store.at(position + kWordBytes));
}

bool sortPositions(const TextStore& store, PositionTable table, int16_t lo, int16_t hi,
                   const StackGuard& guard, SortStats* stats) {
  const StoreKeys keys{store, table};
  return sortRange(SortRun<StoreKeys>{keys, guard, stats}, lo, hi, 1);
}

bool buildPositionIndex(const TextStore& store, int16_t n, PositionTable table,
                        const StackGuard& guard, SortStats* stats) {
  for (int16_t p = 1; p <= n; ++p) table[p] = p;
  return sortPositions(store, table, 1, n, guard, stats);
}

bool buildPositionIndex(const TextStore& store, int16_t n, PositionTable table, SortedKeys& keys,
                        const StackGuard& guard, SortStats* stats) {
  SortedKeys::Key* key = keys.keys();
  for (int16_t p = 1; p <= n; ++p) {
    table[p] = p;
    loadSortKey(store, p, key[p].high, key[p].low);
  }
  // A probe from below reaches at most n plus the second step, (n+1)/2.
  const int lastProbe = n + 1 + (n + 1) / 2;
  for (int k = n + 1; k <= lastProbe; ++k) key[k] = {~uint64_t{0}, ~uint64_t{0}};
  const GatheredKeys gathered{table, keys};
  if (stats == nullptr) {
    return sortRange(SortRun<GatheredKeys, false>{gathered, guard, nullptr}, 1, n, 1);
  }
  return sortRange(SortRun<GatheredKeys>{gathered, guard, stats}, 1, n, 1);
}

}  // namespace segcheck
