// The position index: every text position 1..n in PositionTable, sorted by
// the 16 bytes of TextStore that start there; and `comparePrefixes`, the one
// byte-string comparison of the system.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/constants.h"
#include "analysis/text_store.h"

namespace segcheck {

// -1, 0 or +1 as the `count` bytes from position a come before, equal or come
// after those from b, bytes taken unsigned, the first difference deciding.
// 0 when count is 0 or less; then nothing is read. Reads a..a+count-1 and
// b..b+count-1 only as far as the answer needs (it may load whole 8-byte
// words inside the padded store). Needs a, b >= 0 and a+count, b+count at
// most TextStore::kSize.
int16_t comparePrefixes(const TextStore& store, int16_t a, int16_t b, int16_t count);

// Watches the stack used by the sort: exhausted() once the current frame lies
// `budgetBytes` or more below the frame in which the guard was made.
class StackGuard {
 public:
  explicit StackGuard(std::size_t budgetBytes = kStackBytes);
  bool exhausted() const;

 private:
  const char* base_;
  std::size_t budget_;
};

// Measurements a caller may ask of the sort.
struct SortStats {
  int maxDepth = 0;      // deepest nesting of sort calls, the first call being 1
  long comparisons = 0;  // comparePrefixes calls
};

// Sorts entries lo..hi of `table` in place by sort key: a partition sort with
// the middle entry's position as pivot, both scans stopping at a key equal to
// the pivot's. The smaller part is sorted by a recursive call and the larger
// one in the same call, so the depth stays below log2(hi-lo+1)+2. Returns
// false (the table then partly sorted) when the guard reports the stack
// exhausted.
bool sortPositions(const TextStore& store, PositionTable table, int16_t lo, int16_t hi,
                   const StackGuard& guard, SortStats* stats = nullptr);

// Sets entries 1..n to 1, 2, ..., n and sorts them; false as sortPositions.
bool buildPositionIndex(const TextStore& store, int16_t n, PositionTable table,
                        const StackGuard& guard, SortStats* stats = nullptr);

// The sort keys of PositionTable entries in table order, each as two
// big-endian numbers (bytes 0 to 7 and 8 to 15 of the key), so that numeric
// order is key order and a search probe needs no trip through the table and
// the store. Entry 0 holds 0 and entry n+1 all ones: a probe that falls off
// either end of the table lands on a key that no word passes. Entries behind
// n+1 are never written, so a short text touches little of the arrays.
struct SortedKeys {
  static constexpr int kEntries = kTableEntries;

  std::array<uint64_t, kEntries> high{};
  std::array<uint64_t, kEntries> low{};
};

// The 16-byte key at `position` of the store as read now.
void loadSortKey(const TextStore& store, int position, uint64_t& high, uint64_t& low);

// As buildPositionIndex above, and fills `keys` for entries 0..n+1 with the
// keys the sort saw. The table comes out exactly as the plain build leaves it:
// the sort makes the same comparisons with the same outcomes, and moves each
// key together with its entry.
bool buildPositionIndex(const TextStore& store, int16_t n, PositionTable table, SortedKeys& keys,
                        const StackGuard& guard, SortStats* stats = nullptr);

}  // namespace segcheck
