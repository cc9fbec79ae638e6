#include "analysis/occurrence_marking.h"

#include <cstring>

#include "analysis/position_index.h"

namespace segcheck {
namespace {

int16_t compareWithWord(const TextStore& store, PositionTable table, int32_t entry, int length) {
  return comparePrefixes(store, table[entry], kWordPosition, static_cast<int16_t>(length));
}

// Sets the bit of a word of `length` bytes at every position of its run,
// unless the first entry shows it set already: the run's entries get the bit
// together, so the word was listed before.
void markRun(PositionTable table, OccurrenceMasks masks, OccurrenceRange range, int length) {
  if (range.empty()) return;
  const uint16_t bit = static_cast<uint16_t>(1u << (length - 1));
  if ((masks[table[range.lo + 1]] & bit) != 0) return;
  for (int32_t k = range.lo + 1; k < range.hi; ++k) masks[table[k]] |= bit;
}

}  // namespace

OccurrenceRange findOccurrenceRange(const TextStore& store, int16_t n, PositionTable table,
                                    int length) {
  // With no entries the step would start at 0 and never reach 1.
  if (n < 1) return {0, 1};
  // lo only moves to entries before the word and hi only to entries after it;
  // probes reach about 1.5 n, beyond the 16-bit range for long texts.
  OccurrenceRange range{0, n + 1};
  int32_t step = n;
  for (;;) {
    const int32_t below = range.lo + step;
    if (below <= n && compareWithWord(store, table, below, length) == -1) range.lo = below;
    const int32_t above = range.hi - step;
    if (above >= 1 && compareWithWord(store, table, above, length) == 1) range.hi = above;
    if (step == 1) return range;
    step = (step + 1) / 2;
  }
}

void markOccurrences(TextStore& store, int16_t n, PositionTable table, OccurrenceMasks masks,
                     std::string_view word) {
  const int length = static_cast<int>(word.size());
  if (length < 1 || length > kMaxWordLength) return;
  if (n < 1) return;
  std::memcpy(store.bytes.data() + kWordPosition, word.data(), word.size());
  markRun(table, masks, findOccurrenceRange(store, n, table, length), length);
}

}  // namespace segcheck
