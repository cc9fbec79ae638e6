#include "analysis/position_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis_test_support.h"

namespace segcheck {
namespace {

using testing::Instance;
using testing::makeInstance;
using testing::referenceCompare;

TEST(ComparePrefixes, DecidesByTheFirstDifferingByteTakenUnsigned) {
  auto instance = makeInstance(
      "abcAbc\xff"
      "abd");
  const TextStore& store = instance->store;
  struct Case {
    const char* name;
    int16_t a, b, count;
    int16_t expected;
  };
  const Case cases[] = {
      {"same position", 1, 1, 16, 0},
      {"lower case after upper case", 1, 4, 3, 1},
      {"upper case before lower case", 4, 1, 3, -1},
      {"equal up to the count", 2, 5, 2, 0},
      {"byte 255 after a letter", 7, 1, 1, 1},
      {"difference in the last byte", 1, 8, 3, -1},
      {"full stop after the text before zeros", 11, 12, 1, 1},
      {"zeros behind the text are equal", 12, 40, 16, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(comparePrefixes(store, c.a, c.b, c.count), c.expected) << c.name;
  }
}

TEST(ComparePrefixes, ReadsNothingForCountZeroOrLess) {
  auto instance = makeInstance("abc");
  // Positions far outside the store: any read would be caught by the sanitizers.
  EXPECT_EQ(comparePrefixes(instance->store, -20000, 30000, 0), 0);
  EXPECT_EQ(comparePrefixes(instance->store, -20000, 30000, -5), 0);
}

TEST(ComparePrefixes, AgreesWithBytewiseComparisonOnRandomPositions) {
  std::mt19937 random(20240501);
  TextStore store;
  // Few distinct bytes, mostly zero, so that long equal stretches occur and
  // the differences fall at every offset of a word.
  const uint8_t bytes[] = {0, 0, 0, 0, 0, 0, 1, 0x7f, 0x80, 0xff};
  std::uniform_int_distribution<int> pick(0, std::size(bytes) - 1);
  for (auto& b : store.bytes) b = bytes[pick(random)];

  std::uniform_int_distribution<int> countOf(-2, 40);
  for (int round = 0; round < 200000; ++round) {
    const int count = countOf(random);
    const int last = TextStore::kSize - std::max(count, 0);
    std::uniform_int_distribution<int> positionOf(0, last);
    const int a = positionOf(random);
    // Nearby positions share more bytes than independent ones.
    const int b = round % 2 == 0 ? positionOf(random)
                                 : std::clamp(a + static_cast<int>(random() % 64) - 32, 0, last);
    const int expected = count <= 0 ? 0 : referenceCompare(store, a, b, count);
    ASSERT_EQ(comparePrefixes(store, a, b, count), expected)
        << "a=" << a << " b=" << b << " count=" << count;
  }
}

TEST(SortPositions, OrdersSmallTextsByTheirKeys) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<int16_t> expected;
  };
  const Case cases[] = {
      {"empty text", "", {}},
      {"one letter", "x", {1}},
      {"full stop before a letter", "ba", {2, 1}},
      {"upper case before lower case", "aA", {2, 1}},
      {"space before letters", "a b", {2, 1, 3}},
  };
  for (const Case& c : cases) {
    auto instance = makeInstance(c.text);
    ASSERT_TRUE(testing::buildIndex(*instance)) << c.name;
    EXPECT_EQ(instance->sortedPositions(), c.expected) << c.name;
    // Nothing is written outside entries 1..n.
    EXPECT_EQ(instance->positions[0], 0) << c.name;
    EXPECT_EQ(instance->positions[instance->n + 1], 0) << c.name;
  }
}

TEST(SortPositions, PutsTheShortRunsOfARepeatedLetterFirst) {
  auto instance = makeInstance(std::string(20, 'a'));
  ASSERT_TRUE(testing::buildIndex(*instance));
  const std::vector<int16_t> sorted = instance->sortedPositions();
  // Positions 20 down to 6 hold 1 to 15 letters before the full stop.
  std::vector<int16_t> shortRuns(15);
  std::iota(shortRuns.rbegin(), shortRuns.rend(), int16_t{6});
  EXPECT_EQ(std::vector<int16_t>(sorted.begin(), sorted.begin() + 15), shortRuns);
  // Positions 1 to 5 share the key of sixteen letters, in any order.
  std::vector<int16_t> fullKeys(sorted.begin() + 15, sorted.end());
  std::sort(fullKeys.begin(), fullKeys.end());
  EXPECT_EQ(fullKeys, (std::vector<int16_t>{1, 2, 3, 4, 5}));
}

// Entries 1..n are a permutation of 1..n in non-decreasing key order.
void expectSortedIndex(const Instance& instance) {
  std::vector<int16_t> sorted = instance.sortedPositions();
  for (std::size_t k = 1; k < sorted.size(); ++k) {
    ASSERT_LE(referenceCompare(instance.store, sorted[k - 1], sorted[k], kMaxWordLength), 0)
        << "entries " << k << " and " << k + 1;
  }
  std::sort(sorted.begin(), sorted.end());
  std::vector<int16_t> all(instance.n);
  std::iota(all.begin(), all.end(), int16_t{1});
  EXPECT_EQ(sorted, all);
}

std::string randomText(std::mt19937& random, int length, std::string_view alphabet) {
  std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
  std::string text(length, ' ');
  for (char& c : text) c = alphabet[pick(random)];
  return text;
}

TEST(SortPositions, SortsRandomTextsIntoAPermutationInKeyOrder) {
  std::mt19937 random(7);
  const std::string_view alphabet("abc.\0\xff", 6);
  std::uniform_int_distribution<int> lengthOf(0, 300);
  for (int round = 0; round < 200; ++round) {
    // Some texts over a single letter, to get long equal keys.
    const std::string_view letters = round % 5 == 0 ? alphabet.substr(0, 1) : alphabet;
    auto instance = makeInstance(randomText(random, lengthOf(random), letters));
    ASSERT_TRUE(testing::buildIndex(*instance));
    expectSortedIndex(*instance);
  }
}

TEST(SortPositions, LeavesARangeOfOneOrNoEntriesUnchanged) {
  auto instance = makeInstance("cba");
  instance->positions = {};
  instance->positions[1] = 3;
  instance->positions[2] = 1;
  const StackGuard guard;
  EXPECT_TRUE(sortPositions(instance->store, instance->table(), 2, 2, guard));
  EXPECT_TRUE(sortPositions(instance->store, instance->table(), 2, 1, guard));
  EXPECT_EQ(instance->positions[1], 3);
  EXPECT_EQ(instance->positions[2], 1);
}

TEST(StackGuard, StopsTheSortWhenTheBudgetIsUsedUp) {
  std::mt19937 random(11);
  auto instance = makeInstance(randomText(random, 1000, "abc"));
  const StackGuard tiny(1);
  EXPECT_FALSE(buildPositionIndex(instance->store, instance->n, instance->table(), tiny, nullptr));

  std::fill(instance->positions.begin(), instance->positions.end(), 0);
  SortStats stats;
  ASSERT_TRUE(testing::buildIndex(*instance, &stats));
  EXPECT_GT(stats.maxDepth, 1);
  expectSortedIndex(*instance);
}

TEST(StackGuard, IsNotExhaustedWhereItWasMade) {
  const StackGuard guard;
  EXPECT_FALSE(guard.exhausted());
}

// The longest texts sort within the default budget, with a depth that grows
// with log2 n; the figures are reported, not asserted.
TEST(SortPositions, SortsTheLongestTextsWithinTheStack) {
  std::mt19937 random(3);
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"one repeated letter", std::string(kMaxTextLength, 'a')},
      {"random letters a-z", randomText(random, kMaxTextLength, "abcdefghijklmnopqrstuvwxyz")},
  };
  for (const Case& c : cases) {
    auto instance = makeInstance(c.text);
    SortStats stats;
    ASSERT_TRUE(testing::buildIndex(*instance, &stats)) << c.name;
    EXPECT_LE(stats.maxDepth, 17) << c.name;
    expectSortedIndex(*instance);
    std::cout << "[ sort     ] " << c.name << ": maxDepth " << stats.maxDepth << ", comparisons "
              << stats.comparisons << "\n";
  }
}

// The keyed build sorts by the gathered keys instead of the store: the table
// must come out the same, measured or not (the checker's own sort is not,
// and runs a partition of its own), each key must be its entry's 16 bytes,
// and the keys around 1..n must be the ones no probe passes.
TEST(BuildPositionIndex, GathersTheKeysItSortsByAndTheSentinelsAround) {
  std::mt19937 random(515);
  const char* alphabets[] = {"ab", "a", "abc.", "\xff\x01z"};
  auto keys = std::make_unique<SortedKeys>();
  auto unmeasuredKeys = std::make_unique<SortedKeys>();
  for (int round = 0; round < 60; ++round) {
    const int n = round == 0   ? 0
                  : round < 50 ? 1 + static_cast<int>(random() % 400)
                               : kMaxTextLength - static_cast<int>(random() % 20);
    const std::string alphabet = alphabets[round % 4];
    std::string text(n, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    auto plain = makeInstance(text);
    auto keyed = makeInstance(text);
    auto unmeasured = makeInstance(text);
    const StackGuard guard;
    SortStats plainStats;
    SortStats keyedStats;
    ASSERT_TRUE(buildPositionIndex(plain->store, plain->n, plain->table(), guard, &plainStats));
    ASSERT_TRUE(
        buildPositionIndex(keyed->store, keyed->n, keyed->table(), *keys, guard, &keyedStats));
    ASSERT_EQ(keyed->positions, plain->positions) << "round " << round;
    EXPECT_EQ(keyedStats.comparisons, plainStats.comparisons) << "round " << round;
    ASSERT_TRUE(buildPositionIndex(unmeasured->store, unmeasured->n, unmeasured->table(),
                                   *unmeasuredKeys, guard, nullptr));
    ASSERT_EQ(unmeasured->positions, plain->positions) << "round " << round << " (unmeasured)";
    for (int k = 1; k <= n; ++k) {
      ASSERT_EQ(unmeasuredKeys->at(k), keys->at(k)) << "round " << round << " entry " << k;
    }

    for (int k = 1; k <= n; ++k) {
      uint8_t bytes[16];
      for (int b = 0; b < 8; ++b) {
        bytes[b] = static_cast<uint8_t>(keys->at(k).high >> (56 - 8 * b));
        bytes[8 + b] = static_cast<uint8_t>(keys->at(k).low >> (56 - 8 * b));
      }
      const int position = keyed->positions[k];
      for (int b = 0; b < 16; ++b) {
        ASSERT_EQ(bytes[b], keyed->store[position + b]) << "entry " << k << " byte " << b;
      }
    }
    for (int k = SortedKeys::kFirst; k <= 0; ++k) {
      ASSERT_EQ(keys->at(k).high | keys->at(k).low, 0u) << "entry " << k;
    }
    for (int k = n + 1; k <= n + 1 + (n + 1) / 2; ++k) {
      ASSERT_EQ(keys->at(k).high & keys->at(k).low, ~uint64_t{0}) << "entry " << k;
    }
  }
}

}  // namespace
}  // namespace segcheck
