// An instance file loaded, indexed and marked exactly as the checker does it,
// for tools that need the checker's view of an instance: the same loadText,
// position index, readDictionaryWord and markOccurrences, on state of the
// tool's own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/constants.h"
#include "analysis/position_index.h"
#include "analysis/text_store.h"
#include "textio/failure.h"

namespace segcheck {

// The checker's state after the dictionary has been marked, plus a
// predecessor table for tools that recover a segmentation.
struct LoadedInstance {
  TextStore store;
  int16_t n = 0;
  std::array<int16_t, kTableEntries> positions{};
  SortedKeys keys;
  std::array<uint16_t, kTableEntries> masks{};
  std::array<uint16_t, kTableEntries> counts{};
  std::array<int16_t, kTableEntries> predecessors{};
  // Words readDictionaryWord delivered, long ones included.
  long dictionaryWords = 0;

  PositionTable positionTable() { return PositionTable(positions); }
  OccurrenceMasks occurrenceMasks() { return OccurrenceMasks(masks); }
  MinWordCounts minWordCounts() { return MinWordCounts(counts); }
};

using ToolError = Failure;

struct FreeLoadedInstance {
  void operator()(LoadedInstance* instance) const;
};
using LoadedInstancePtr = std::unique_ptr<LoadedInstance, FreeLoadedInstance>;

// Zero-filled, on the heap (the tables are too large for a stack); nullptr
// when the memory cannot be had (the checker's code 203). The memory comes
// zeroed from the system and only the pages a run touches are ever
// faulted in, as with the checker's static tables: a small instance costs
// little to set up.
LoadedInstancePtr newLoadedInstance();

// Called for each dictionary word as it is read; the view is valid only
// during the call.
using WordVisitor = std::function<void(std::string_view word)>;

// Opens the file `path` (which must not be empty), loads the text, builds the
// position index and marks every dictionary word, in the checker's order and
// with its functions; closes the file. `instance` must be freshly zeroed.
// The counts and predecessors are left for the caller. Failures carry the
// checker's codes: 2..6 and 29..31 from the file layer, 100 (no closing "."
// on line 1), 201 (text too long), 202 (stack).
ToolError loadInstance(std::string_view path, LoadedInstance& instance,
                       const WordVisitor& visit = {});

}  // namespace segcheck
