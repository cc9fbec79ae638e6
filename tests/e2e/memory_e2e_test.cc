// The memory that a run touches, seen from outside as the page faults of
// the checker's process: on one text it must not grow with the dictionary,
// whether or not the dictionary is large enough for the absent-word filter.
// Page faults are counts, not times: the same binary on the same files
// faults in the same pages, up to a few of the process's start.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "support/process.h"

namespace segcheck::test {
namespace {

// The minor page faults of one run of segcheck, its start included.
long pageFaultsOf(const ScratchDir& dir, const std::string& instance) {
  rusage before{};
  getrusage(RUSAGE_CHILDREN, &before);
  const ProcessResult result =
      runProcess(toolPath("segcheck"),
                 {dir.file(instance), "x", dir.file("ans.txt"), "x", dir.file("out.txt")});
  rusage after{};
  getrusage(RUSAGE_CHILDREN, &after);
  EXPECT_EQ(result.exitStatus, 0) << instance << ": " << result.standardOutput;
  EXPECT_EQ(readFile(dir.file("out.txt")), "PCT=10 OK\r\n") << instance;
  return after.ru_minflt - before.ru_minflt;
}

// The fewest over a few runs: what the run itself needs, without the
// faults that the start of a process sometimes adds.
long leastPageFaultsOf(const ScratchDir& dir, const std::string& instance) {
  long least = pageFaultsOf(dir, instance);
  for (int run = 1; run < 3; ++run) least = std::min(least, pageFaultsOf(dir, instance));
  return least;
}

std::string randomLetters(std::mt19937& random, int count) {
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string bytes(count, ' ');
  for (char& c : bytes) c = static_cast<char>(letter(random));
  return bytes;
}

// The text, then `words` random words of 9 letters (about none of them in
// the text, and no single letter: the text cannot be written in them).
std::string instanceOf(const std::string& text, long words, std::mt19937& random) {
  std::string bytes = text + ".\r\n";
  bytes.reserve(bytes.size() + words * 11);
  for (long k = 0; k < words; ++k) bytes += randomLetters(random, 9) + "\r\n";
  return bytes;
}

TEST(PeakMemory, DoesNotGrowWithTheDictionary) {
  std::mt19937 random(2026);
  const std::string text = randomLetters(random, 30000);
  ScratchDir dir;
  // 600 KB: the text is indexed, its table too large for the cache, but the
  // dictionary too small beside the text's runs for a filter. 15 MB: a
  // filter is built, since nearly every word is absent.
  dir.write("mid.txt", instanceOf(text, 60000, random));
  dir.write("large.txt", instanceOf(text, 1400000, random));
  dir.write("ans.txt", "0\r\n");
  const long mid = leastPageFaultsOf(dir, "mid.txt");
  const long large = leastPageFaultsOf(dir, "large.txt");
  // 32 pages of 4 KiB at most (about 11 apart here: the filter's code and
  // its counts), where the filter's storage alone takes about 95.
  EXPECT_LE(std::abs(large - mid), 32) << "mid " << mid << ", large " << large;
}

}  // namespace
}  // namespace segcheck::test
