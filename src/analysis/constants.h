// Fixed sizes of the checker's state. The run-time error codes are in
// textio/exit_codes.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
//
// Each is a view of the kTableEntries entries at `data`, which it does not
// own: std::span<T, kTableEntries> as C++17 can have it (the checker is also
// compiled as C++17, in check.cpp).
template <typename Entry>
class TableView {
 public:
  TableView(Entry* data, std::size_t) : data_(data) {}
  TableView(std::array<Entry, kTableEntries>& entries) : data_(entries.data()) {}

  Entry& operator[](std::size_t index) const { return data_[index]; }
  Entry* data() const { return data_; }
  static constexpr std::size_t size() { return kTableEntries; }
  Entry* begin() const { return data_; }
  Entry* end() const { return data_ + kTableEntries; }

 private:
  Entry* data_;
};

using PositionTable = TableView<int16_t>;
using OccurrenceMasks = TableView<uint16_t>;
using MinWordCounts = TableView<uint16_t>;

}  // namespace segcheck
