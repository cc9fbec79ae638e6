#include "analysis/position_index.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace segcheck {
namespace {

constexpr int kWordBytes = 8;

// The 8 bytes from `p` as one number whose order is the bytes' order.
uint64_t loadBigEndian(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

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

struct SortRun {
  const TextStore& store;
  PositionTable table;
  const StackGuard& guard;
  SortStats* stats;

  int16_t compare(int16_t a, int16_t b) const {
    if (stats != nullptr) ++stats->comparisons;
    return comparePrefixes(store, a, b, kMaxWordLength);
  }
};

// One partition step over lo..hi. Afterwards lo..j holds keys not above the
// pivot's, i..hi keys not below it, and anything between them equals it.
std::pair<int, int> partition(const SortRun& run, int lo, int hi) {
  PositionTable table = run.table;
  // The pivot is a position, not an index: its key stays put while entries move.
  const int16_t pivot = table[(lo + hi) / 2];
  int i = lo;
  int j = hi;
  do {
    while (run.compare(table[i], pivot) == -1) ++i;
    while (run.compare(pivot, table[j]) == -1) --j;
    if (i <= j) {
      std::swap(table[i], table[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  return {i, j};
}

// Sorts lo..hi. The smaller part of each partition is handed to a nested call
// and the larger one is taken on by this call, so every nested call covers at
// most half of its caller's range and the depth grows with log2 of the range.
bool sortRange(const SortRun& run, int lo, int hi, int depth) {
  if (run.guard.exhausted()) return false;
  if (run.stats != nullptr) run.stats->maxDepth = std::max(run.stats->maxDepth, depth);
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

bool sortPositions(const TextStore& store, PositionTable table, int16_t lo, int16_t hi,
                   const StackGuard& guard, SortStats* stats) {
  const SortRun run{store, table, guard, stats};
  return sortRange(run, lo, hi, 1);
}

bool buildPositionIndex(const TextStore& store, int16_t n, PositionTable table,
                        const StackGuard& guard, SortStats* stats) {
  for (int16_t p = 1; p <= n; ++p) table[p] = p;
  return sortPositions(store, table, 1, n, guard, stats);
}

}  // namespace segcheck
