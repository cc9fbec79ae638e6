// The plain model of the position sort that the checker's sort is held
// against: the partition sort written step by step, reading the keys from the
// store one byte at a time, and measured.
#pragma once

#include <cstdint>

#include "analysis/constants.h"
#include "analysis/position_index.h"
#include "analysis/text_store.h"

namespace segcheck::test {

// -1, 0 or +1 as the `count` bytes from position a come before, equal or come
// after those from b, compared one byte at a time, taken unsigned.
int compareBytes(const TextStore& store, int a, int b, int count);

// What a sort did.
struct SortStats {
  int maxDepth = 0;      // deepest nesting of sort calls, the first call being 1
  long comparisons = 0;  // key comparisons
};

// Sorts entries lo..hi of `table` in place by the 16 bytes of the store at
// each entry's position: the middle entry's position is the pivot; a scan from
// lo passes keys below the pivot's, a scan from hi keys above it; the stopped
// entries are swapped while the scans have not crossed; then lo..j and i..hi
// are sorted by nested calls, the left part first. A range with lo >= hi is
// left unchanged. Returns false (the table then partly sorted) when the guard
// reports the stack exhausted at the start of a call. `stats` may be null.
bool sortPositions(const TextStore& store, PositionTable table, int16_t lo, int16_t hi,
                   const StackGuard& guard, SortStats* stats = nullptr);

// Sets entries 1..n to 1, 2, ..., n and calls sortPositions (1, n) once.
bool buildPositionIndex(const TextStore& store, int16_t n, PositionTable table,
                        const StackGuard& guard, SortStats* stats = nullptr);

}  // namespace segcheck::test
