#include "analysis/position_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/sort_model.h"

namespace segcheck {
namespace {

using test::compareBytes;

// A store loaded as loadText leaves it (the text at 1..n, "." at n+1, zeros
// behind), a position table, and the keys; heap-held, as the tables are too
// large for a test's stack.
struct Indexed {
  TextStore store;
  std::array<int16_t, kTableEntries> positions{};
  SortedKeys keys;
  int16_t n = 0;

  PositionTable table() { return PositionTable(positions); }
  std::vector<int16_t> sorted() const {
    return std::vector<int16_t>(positions.begin() + 1, positions.begin() + 1 + n);
  }
};

std::unique_ptr<Indexed> loaded(std::string_view text) {
  auto indexed = std::make_unique<Indexed>();
  std::copy(text.begin(), text.end(), indexed->store.bytes.begin() + 1);
  indexed->n = static_cast<int16_t>(text.size());
  indexed->store[indexed->n + 1] = '.';
  return indexed;
}

// The checker's sort over the text.
std::unique_ptr<Indexed> indexed(std::string_view text) {
  auto index = loaded(text);
  const StackGuard guard;
  EXPECT_TRUE(buildPositionIndex(index->store, index->n, index->table(), index->keys, guard));
  return index;
}

// The model's sort over the text.
std::unique_ptr<Indexed> modelIndexed(std::string_view text, test::SortStats* stats = nullptr) {
  auto index = loaded(text);
  const StackGuard guard;
  EXPECT_TRUE(test::buildPositionIndex(index->store, index->n, index->table(), guard, stats));
  return index;
}

std::string randomText(std::mt19937& random, int length, std::string_view alphabet) {
  std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
  std::string text(length, ' ');
  for (char& c : text) c = alphabet[pick(random)];
  return text;
}

TEST(ComparePrefixes, DecidesByTheFirstDifferingByteTakenUnsigned) {
  auto index = loaded(
      "abcAbc\xff"
      "abd");
  const TextStore& store = index->store;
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
  auto index = loaded("abc");
  // Positions far outside the store: any read would be caught by the sanitizers.
  EXPECT_EQ(comparePrefixes(index->store, -20000, 30000, 0), 0);
  EXPECT_EQ(comparePrefixes(index->store, -20000, 30000, -5), 0);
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
    const int expected = count <= 0 ? 0 : compareBytes(store, a, b, count);
    ASSERT_EQ(comparePrefixes(store, a, b, count), expected)
        << "a=" << a << " b=" << b << " count=" << count;
  }
}

TEST(BuildPositionIndex, OrdersSmallTextsByTheirKeys) {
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
    auto index = indexed(c.text);
    EXPECT_EQ(index->sorted(), c.expected) << c.name;
    // Nothing is written outside entries 1..n.
    EXPECT_EQ(index->positions[0], 0) << c.name;
    EXPECT_EQ(index->positions[index->n + 1], 0) << c.name;
  }
}

TEST(BuildPositionIndex, PutsTheShortRunsOfARepeatedLetterFirst) {
  auto index = indexed(std::string(20, 'a'));
  const std::vector<int16_t> sorted = index->sorted();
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
void expectSortedIndex(const Indexed& index, const std::string& what) {
  std::vector<int16_t> sorted = index.sorted();
  for (std::size_t k = 1; k < sorted.size(); ++k) {
    ASSERT_LE(compareBytes(index.store, sorted[k - 1], sorted[k], kMaxWordLength), 0)
        << what << ": entries " << k << " and " << k + 1;
  }
  std::sort(sorted.begin(), sorted.end());
  std::vector<int16_t> all(index.n);
  std::iota(all.begin(), all.end(), int16_t{1});
  EXPECT_EQ(sorted, all) << what;
}

// Each key is the 16 bytes of its entry's position as the sort saw them, and
// around 1..n lie the zeros and the all-ones keys that no probe passes.
void expectKeysOfTheTable(const Indexed& index, const std::string& what) {
  const SortedKeys& keys = index.keys;
  for (int k = 1; k <= index.n; ++k) {
    const int position = index.positions[k];
    for (int b = 0; b < 16; ++b) {
      const uint64_t half = b < 8 ? keys.at(k).high : keys.at(k).low;
      const auto byte = static_cast<uint8_t>(half >> (56 - 8 * (b % 8)));
      ASSERT_EQ(byte, index.store[position + b]) << what << ": entry " << k << " byte " << b;
    }
  }
  for (int k = SortedKeys::kFirst; k <= 0; ++k) {
    ASSERT_EQ(keys.at(k).high | keys.at(k).low, 0u) << what << ": entry " << k;
  }
  for (int k = index.n + 1; k <= index.n + 1 + (index.n + 1) / 2; ++k) {
    ASSERT_EQ(keys.at(k).high & keys.at(k).low, ~uint64_t{0}) << what << ": entry " << k;
  }
}

// The checker's sort against the model: sorted, a permutation, the keys of
// its entries, and the very table of the model, equal keys included.
void expectAsTheModel(std::string_view text, const std::string& what) {
  auto index = indexed(text);
  auto model = modelIndexed(text);
  expectSortedIndex(*index, what);
  expectKeysOfTheTable(*index, what);
  ASSERT_EQ(index->sorted(), model->sorted()) << what;
}

// Texts made of a few pieces repeated: long stretches of equal keys, and the
// equal keys of the repeats in many groups.
std::string repeatedPieces(std::mt19937& random, int length) {
  std::vector<std::string> pieces;
  for (int k = 0; k < 3; ++k) pieces.push_back(randomText(random, 1 + random() % 40, "ab."));
  std::string text;
  while (static_cast<int>(text.size()) < length) text += pieces[random() % pieces.size()];
  text.resize(length);
  return text;
}

TEST(BuildPositionIndex, SortsRandomShortTextsAsTheModel) {
  std::mt19937 random(7);
  const std::string_view alphabets[] = {
      std::string_view("a"), std::string_view("ab"), std::string_view("abc.\0\xff", 6),
      std::string_view("\0\0\0a", 4), std::string_view("\xff\x01z")};
  std::uniform_int_distribution<int> lengthOf(0, 600);
  for (int round = 0; round < 500; ++round) {
    // Every alphabet at lengths 0 to 3 first, then at random lengths; every
    // fifth text is made of repeated pieces.
    const int length = round < 20 ? round / 5 : lengthOf(random);
    const std::string_view alphabet = alphabets[round % std::size(alphabets)];
    const std::string text =
        round % 5 == 4 ? repeatedPieces(random, length) : randomText(random, length, alphabet);
    expectAsTheModel(text, "round " + std::to_string(round));
    if (HasFatalFailure()) return;
  }
}

// The lengths at which the keys of the last positions reach into the word
// area, where the order of equal keys can be seen, and the one just below.
TEST(BuildPositionIndex, SortsTheLongestTextsExactlyAsTheModel) {
  std::mt19937 random(2049);
  static_assert(kWordPosition - kMaxWordLength == 32035);
  for (int n = 32035; n <= kMaxTextLength; ++n) {
    struct Case {
      const char* name;
      std::string text;
    };
    const Case cases[] = {
        {"one letter", std::string(n, 'a')},
        {"letters a and b", randomText(random, n, "ab")},
        {"letters a to z", randomText(random, n, "abcdefghijklmnopqrstuvwxyz")},
        {"zeros and letters", randomText(random, n, std::string_view("\0\0a.", 4))},
        {"repeated pieces", repeatedPieces(random, n)},
    };
    for (const Case& c : cases) {
      expectAsTheModel(c.text, std::string(c.name) + ", n " + std::to_string(n));
      if (HasFatalFailure()) return;
    }
  }
}

// The text "a." + 14 zeros + 32,032 letters b + "a": the keys of positions 1
// and 32,049 are both a, "." and zeros when the index is built, but once the
// word a.a.a.a.a.a.a.a. stands in the word area, a search of the store finds
// it at 32,049 only, and at 1 too where the model's sort puts 32,049 before
// 1. The checker's table must be the model's.
TEST(BuildPositionIndex, KeepsTheModelsOrderOfEqualKeysThatRunIntoTheWordArea) {
  std::string text = std::string("a.") + std::string(14, '\0') + std::string(32032, 'b') + "a";
  ASSERT_EQ(text.size(), 32049u);
  auto index = indexed(text);
  auto model = modelIndexed(text);
  ASSERT_EQ(index->sorted(), model->sorted());
  const std::vector<int16_t> sorted = index->sorted();
  const auto first = std::find(sorted.begin(), sorted.end(), int16_t{1});
  const auto last = std::find(sorted.begin(), sorted.end(), int16_t{32049});
  EXPECT_LT(last, first);
}

TEST(BuildPositionIndex, StopsWhenTheGuardReportsTheStackUsedUp) {
  std::mt19937 random(11);
  auto index = loaded(randomText(random, 1000, "abc"));
  const StackGuard tiny(1);
  EXPECT_FALSE(buildPositionIndex(index->store, index->n, index->table(), index->keys, tiny));
  EXPECT_FALSE(test::buildPositionIndex(index->store, index->n, index->table(), tiny));
}

TEST(StackGuard, IsNotExhaustedWhereItWasMade) {
  const StackGuard guard;
  EXPECT_FALSE(guard.exhausted());
}

TEST(SortModel, LeavesARangeOfOneOrNoEntriesUnchanged) {
  auto index = loaded("cba");
  index->positions[1] = 3;
  index->positions[2] = 1;
  const StackGuard guard;
  EXPECT_TRUE(test::sortPositions(index->store, index->table(), 2, 2, guard));
  EXPECT_TRUE(test::sortPositions(index->store, index->table(), 2, 1, guard));
  EXPECT_EQ(index->positions[1], 3);
  EXPECT_EQ(index->positions[2], 1);
}

// The model's depth and comparisons on the longest texts: 15 levels for one
// repeated letter, whose partitions all halve their ranges; for random
// letters it varies with the text (32 to 41 over the texts tried), and the
// bound is loose. The figures are reported. The checker's own sort nests at
// most log2(n)+2 calls, whatever the text.
TEST(SortModel, SortsTheLongestTextsWithTheDepthOfItsHalvings) {
  std::mt19937 random(3);
  struct Case {
    const char* name;
    std::string text;
    int fewestLevels, mostLevels;
  };
  const Case cases[] = {
      {"one repeated letter", std::string(kMaxTextLength, 'a'), 15, 15},
      {"random letters a-z", randomText(random, kMaxTextLength, "abcdefghijklmnopqrstuvwxyz"), 16,
       48},
  };
  for (const Case& c : cases) {
    test::SortStats stats;
    auto model = modelIndexed(c.text, &stats);
    expectSortedIndex(*model, c.name);
    EXPECT_GE(stats.maxDepth, c.fewestLevels) << c.name;
    EXPECT_LE(stats.maxDepth, c.mostLevels) << c.name;
    std::cout << "[ sort     ] " << c.name << ": maxDepth " << stats.maxDepth << ", comparisons "
              << stats.comparisons << "\n";
    auto index = indexed(c.text);
    EXPECT_EQ(index->sorted(), model->sorted()) << c.name;
  }
}

}  // namespace
}  // namespace segcheck
