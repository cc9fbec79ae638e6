// Fixed sizes of the checker's state. The run-time error codes are in
// textio/exit_codes.h.
#pragma once

#include <cstdint>
#include <span>

namespace segcheck {

// Entries per table, indices 0 to 32,100 (64,202 bytes per table).
inline constexpr int kTableEntries = 32101;
// Sort-key length, mask bits, and the longest word that can be found.
inline constexpr int kMaxWordLength = 16;
// MinWordCounts value of a position that no sequence of words reaches.
inline constexpr uint16_t kUnreachable = 40000;
// Last position of the text area: the text and its "." lie within 1..32050.
inline constexpr int kTextCapacity = 32050;
inline constexpr int kMaxTextLength = kTextCapacity - 1;
// Where the dictionary word under test is placed in TextStore.
inline constexpr int kWordPosition = 32051;
// Stack the run may use for the position sort.
inline constexpr std::size_t kStackBytes = 65000;

// The three tables, each kTableEntries 16-bit entries obtained and zeroed by
// run control. PositionTable: entries 1..n hold the text positions sorted by
// their 16-byte keys. OccurrenceMasks: bit k of entry p is set when a
// dictionary word of length k+1 is written at p. MinWordCounts: entry p is
// the least number of words spelling positions 1..p-1, or kUnreachable.
using PositionTable = std::span<int16_t, kTableEntries>;
using OccurrenceMasks = std::span<uint16_t, kTableEntries>;
using MinWordCounts = std::span<uint16_t, kTableEntries>;

}  // namespace segcheck
