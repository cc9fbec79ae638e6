// The position index: every text position 1..n in PositionTable, sorted by
// the 16 bytes of TextStore that start there; and `comparePrefixes`, the one
// byte-string comparison of the system.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/big_endian.h"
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

// A sort key: the 16 bytes from a position as two big-endian numbers (bytes
// 0 to 7 and 8 to 15), so that numeric order is key order.
struct SortKey {
  uint64_t high;  // bytes 0 to 7
  uint64_t low;   // bytes 8 to 15
  bool operator==(const SortKey& other) const { return high == other.high && low == other.low; }
};

// The 16 bytes at `position` of a store's bytes as a sort key, whatever they
// hold: while the word area is all zeros, the key that the sort sees.
inline SortKey storedKeyAt(const uint8_t* bytes, int position) {
  return {loadBigEndian(bytes + position), loadBigEndian(bytes + position + 8)};
}

// The sort key of `position` (0 to kWordPosition - 1) as the sort sees it:
// with the word area all zeros, whatever words have been placed there since.
SortKey sortKeyAt(const TextStore& store, int position);

// Tables of kTableEntries 16-bit entries that the ranking below may work in
// instead of two of its static buffers, or null: lent all zeros, they hold
// zeros again once the build returns. The checker lends its occurrence
// masks and least counts, which it fills only after the sort, so that the
// sort's pages are pages that the run touches anyway (32 page faults fewer
// on a full text, at about 2 us each).
struct SortScratch {
  uint16_t* first = nullptr;
  uint16_t* second = nullptr;
};

// Sets entries 1..n of `table` to the positions 1..n sorted by their sort
// keys. The store must hold the text as loadText leaves it (the full stop
// at n+1, zeros behind it, the word area still all zeros).
//
// Equal keys stand in any order, and `partitionOrder` tells whether it is
// the partition sort's. That order can be seen only where the keys of the
// last positions reach into the word area (n of 32,036 and more): the sort
// saw zeros there, a search of the store sees the word under test. Whoever
// searches the store there first calls sortPositionsExactly. Whoever reads
// a key later reads it from the store through the table: no copy of the
// keys outlives the sort.
//
// Texts below 256 bytes, and a text that for the most part repeats a piece
// of at most 4 bytes (one letter, abab...), whose keys are nearly all among
// a few, are sorted by the partition sort itself (below), which reads each
// key in the store and writes nothing but the table; partitionOrder is then
// true. Other texts are sorted without recursion, by ranking their keys
// (equal keys then in an order of its own); the guard is checked once, and
// the build returns false when it reports the stack exhausted. The ranking
// works in static scratch of fixed size (192 KiB, less what `scratch`
// lends): one build at a time.
bool buildPositionIndex(const TextStore& store, int16_t n, PositionTable table,
                        bool& partitionOrder, const StackGuard& guard, SortScratch scratch = {});

// Puts entries 1..n of `table`, as buildPositionIndex left them, exactly in
// the order that the partition sort with the middle entry's position as
// pivot, both scans stopping at a key equal to the pivot's, gives from the
// table 1, 2, ..., n, equal keys included. The keys are those that the build
// saw: the word area counts as zeros, whatever it holds now (the sort clears
// it meanwhile and puts its bytes back). Does nothing when `partitionOrder`
// is already true, and sets it. Each part of a partition that is sorted by
// a nested call is at most half of its caller's range, so the calls nest at
// most log2(n)+2 deep; each checks the guard first, and the sort returns
// false (the table then partly sorted) when it reports the stack exhausted.
bool sortPositionsExactly(TextStore& store, int16_t n, PositionTable table, bool& partitionOrder,
                          const StackGuard& guard);

}  // namespace segcheck
