// Shared fixtures of the analysis tests: a TextStore with the three tables,
// loaded from a byte string as loadText would leave it, and plain reference
// versions of the comparisons and searches.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/constants.h"
#include "analysis/position_index.h"
#include "analysis/text_store.h"
#include "support/sort_model.h"

namespace segcheck::testing {

struct Instance {
  TextStore store;
  std::array<int16_t, kTableEntries> positions{};
  std::array<uint16_t, kTableEntries> masks{};
  std::array<uint16_t, kTableEntries> counts{};
  int16_t n = 0;

  PositionTable table() { return PositionTable(positions); }
  OccurrenceMasks occurrenceMasks() { return OccurrenceMasks(masks); }
  MinWordCounts minWordCounts() { return MinWordCounts(counts); }

  // Entries 1..n of PositionTable.
  std::vector<int16_t> sortedPositions() const {
    return std::vector<int16_t>(positions.begin() + 1, positions.begin() + 1 + n);
  }
};

// The text at 1..n, "." at n+1 and zeros behind, tables zeroed. Heap-held:
// the tables are too large for a test's stack.
inline std::unique_ptr<Instance> makeInstance(std::string_view text) {
  auto instance = std::make_unique<Instance>();
  for (std::size_t k = 0; k < text.size(); ++k) {
    instance->store[static_cast<int>(k) + 1] = static_cast<uint8_t>(text[k]);
  }
  instance->n = static_cast<int16_t>(text.size());
  instance->store[instance->n + 1] = '.';
  return instance;
}

inline bool buildIndex(Instance& instance, test::SortStats* stats = nullptr) {
  const StackGuard guard;
  return test::buildPositionIndex(instance.store, instance.n, instance.table(), guard, stats);
}

// Byte-by-byte comparison of `count` bytes from positions a and b.
inline int referenceCompare(const TextStore& store, int a, int b, int count) {
  for (int k = 0; k < count; ++k) {
    if (store[a + k] != store[b + k]) return store[a + k] < store[b + k] ? -1 : 1;
  }
  return 0;
}

// Every position 1..n at which the store holds the word, scanning the store
// itself, so the "." and the zeros behind the text take part.
inline std::vector<int16_t> scanOccurrences(const Instance& instance, std::string_view word) {
  std::vector<int16_t> found;
  for (int p = 1; p <= instance.n; ++p) {
    bool equal = true;
    for (std::size_t k = 0; k < word.size() && equal; ++k) {
      equal = instance.store[p + static_cast<int>(k)] == static_cast<uint8_t>(word[k]);
    }
    if (equal) found.push_back(static_cast<int16_t>(p));
  }
  return found;
}

}  // namespace segcheck::testing
