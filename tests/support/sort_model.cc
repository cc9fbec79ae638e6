#include "support/sort_model.h"

#include <algorithm>
#include <utility>

namespace segcheck::test {
namespace {

struct Sort {
  const TextStore& store;
  PositionTable table;
  const StackGuard& guard;
  SortStats* stats;

  // Whether the key at position a comes before the key at position b.
  bool before(int a, int b) const {
    if (stats != nullptr) ++stats->comparisons;
    return compareBytes(store, a, b, kMaxWordLength) < 0;
  }

  bool range(int lo, int hi, int depth) const {
    if (guard.exhausted()) return false;
    if (stats != nullptr) stats->maxDepth = std::max(stats->maxDepth, depth);
    if (lo >= hi) return true;
    // The pivot is a position, not an index: its key stays put while entries
    // are swapped.
    const int pivot = table[(lo + hi) / 2];
    int i = lo;
    int j = hi;
    do {
      while (before(table[i], pivot)) ++i;
      while (before(pivot, table[j])) --j;
      if (i <= j) {
        std::swap(table[i], table[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j && !range(lo, j, depth + 1)) return false;
    if (i < hi && !range(i, hi, depth + 1)) return false;
    return true;
  }
};

}  // namespace

int compareBytes(const TextStore& store, int a, int b, int count) {
  for (int k = 0; k < count; ++k) {
    if (store[a + k] != store[b + k]) return store[a + k] < store[b + k] ? -1 : 1;
  }
  return 0;
}

bool sortPositions(const TextStore& store, PositionTable table, int16_t lo, int16_t hi,
                   const StackGuard& guard, SortStats* stats) {
  return Sort{store, table, guard, stats}.range(lo, hi, 1);
}

bool buildPositionIndex(const TextStore& store, int16_t n, PositionTable table,
                        const StackGuard& guard, SortStats* stats) {
  for (int16_t p = 1; p <= n; ++p) table[p] = p;
  return sortPositions(store, table, 1, n, guard, stats);
}

}  // namespace segcheck::test
