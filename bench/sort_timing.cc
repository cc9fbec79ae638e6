// Times the checker's position sort alone: loads the text line of an
// instance file as the checker's TextStore holds it and runs buildPositionIndex
// RUNS times. "cold" is the first run of the process, on tables and scratch
// that no one has touched yet, so it pays the first touch of their pages as
// the checker does; "warm" is the median of the other runs. LENGTH, when
// given, keeps the first LENGTH bytes of the text. Texts of 256 bytes and
// more are ranked unless they mostly repeat a piece of at most 4 bytes; the
// exact sort that the dictionary pass may run later is not timed. Not part of
// the product.
//
// Usage: sort_timing RUNS INSTANCE [LENGTH]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/constants.h"
#include "analysis/position_index.h"
#include "analysis/text_store.h"

namespace {

using segcheck::kMaxTextLength;
using segcheck::kTableEntries;

segcheck::TextStore gStore;
std::array<int16_t, kTableEntries> gPositions;
bool gPartitionOrder = false;

// The text of line 1: the bytes before its first CR, less the closing ".".
std::string textLine(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line, '\r');
  if (!line.empty() && line.back() == '.') line.pop_back();
  return line;
}

double buildOnceMicros(int16_t n) {
  const segcheck::StackGuard guard;
  const auto start = std::chrono::steady_clock::now();
  const bool built = segcheck::buildPositionIndex(gStore, n, segcheck::PositionTable(gPositions),
                                                  gPartitionOrder, guard);
  const auto end = std::chrono::steady_clock::now();
  if (!built) {
    std::fprintf(stderr, "sort_timing: the sort ran out of stack\n");
    std::exit(1);
  }
  return std::chrono::duration<double, std::micro>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: sort_timing RUNS INSTANCE [LENGTH]\n");
    return 2;
  }
  const int runs = std::max(2, std::atoi(argv[1]));
  std::string text = textLine(argv[2]);
  if (argc == 4) {
    const std::string length = argv[3];
    if (length.empty() || length.size() > 5 ||
        length.find_first_not_of("0123456789") != std::string::npos) {
      std::fprintf(stderr, "sort_timing: LENGTH must be a number of bytes, not '%s'\n", argv[3]);
      return 2;
    }
    text.resize(std::min<std::size_t>(text.size(), std::stoul(length)));
  }
  if (text.size() > static_cast<std::size_t>(kMaxTextLength)) {
    std::fprintf(stderr, "sort_timing: %s: text longer than %d bytes\n", argv[2], kMaxTextLength);
    return 1;
  }
  std::copy(text.begin(), text.end(), gStore.bytes.begin() + 1);
  const auto n = static_cast<int16_t>(text.size());
  gStore[n + 1] = '.';
  std::vector<double> micros;
  for (int run = 0; run < runs; ++run) micros.push_back(buildOnceMicros(n));
  std::vector<double> warm(micros.begin() + 1, micros.end());
  std::nth_element(warm.begin(), warm.begin() + warm.size() / 2, warm.end());
  std::printf("%-32s n %5d  cold %6.0f us  warm %6.0f us\n", argv[2], n, micros.front(),
              warm[warm.size() / 2]);
  return 0;
}
