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

// From this length on the keys of the last positions reach into the word
// area, where a search on the store can tell equal keys apart.
constexpr int kShortestTextIntoWordArea = kWordPosition - kMaxWordLength + 1;
static_assert(kShortestTextIntoWordArea == 32036);

// A store loaded as loadText leaves it (the text at 1..n, "." at n+1, zeros
// behind), a position table, and its order's flag; heap-held, as the tables are too
// large for a test's stack.
struct Indexed {
  TextStore store;
  std::array<int16_t, kTableEntries> positions{};
  bool partitionOrder = false;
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
  EXPECT_TRUE(
      buildPositionIndex(index->store, index->n, index->table(), index->partitionOrder, guard));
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

// A position's sort key: its 16 bytes, the first most significant, with the
// bytes of the word area taken as zeros whatever they hold, and from any
// position below that area.
TEST(SortKeyAt, HoldsTheBytesTheSortSees) {
  TextStore store;
  for (int p = 0; p < kWordPosition; ++p) store[p] = static_cast<uint8_t>(0x80 + p % 61);
  std::fill_n(store.bytes.begin() + kWordPosition, kMaxWordLength + 16, uint8_t{0xEE});
  for (const int position :
       {0, 1, 500, kWordPosition - 17, kWordPosition - 16, kWordPosition - 15, kWordPosition - 9,
        kWordPosition - 8, kWordPosition - 7, kWordPosition - 1}) {
    uint8_t expected[16] = {};
    for (int b = 0; b < 16 && position + b < kWordPosition; ++b) expected[b] = store[position + b];
    const SortKey key = sortKeyAt(store, position);
    for (int b = 0; b < 16; ++b) {
      const uint64_t half = b < 8 ? key.high : key.low;
      ASSERT_EQ(static_cast<uint8_t>(half >> (56 - 8 * (b % 8))), expected[b])
          << "position " << position << ", byte " << b;
    }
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

// The table holds the keys of the model's table in the same order, and each
// run of equal keys the same positions, in any order.
void expectTheModelsKeysAndRuns(const Indexed& index, const Indexed& model,
                                const std::string& what) {
  const std::vector<int16_t> ours = index.sorted();
  const std::vector<int16_t> theirs = model.sorted();
  ASSERT_EQ(ours.size(), theirs.size()) << what;
  for (std::size_t k = 0; k < ours.size(); ++k) {
    ASSERT_EQ(compareBytes(index.store, ours[k], theirs[k], kMaxWordLength), 0)
        << what << ": entry " << k + 1;
  }
  for (std::size_t first = 0; first < theirs.size();) {
    std::size_t end = first + 1;
    while (end < theirs.size() &&
           compareBytes(model.store, theirs[first], theirs[end], kMaxWordLength) == 0) {
      ++end;
    }
    std::vector<int16_t> a(ours.begin() + first, ours.begin() + end);
    std::vector<int16_t> b(theirs.begin() + first, theirs.begin() + end);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    ASSERT_EQ(a, b) << what << ": the run of equal keys at entries " << first + 1 << " to " << end;
    first = end;
  }
}

// Nothing is written outside entries 1..n.
void expectNothingBehindTheEntries(const Indexed& index, const std::string& what) {
  ASSERT_EQ(index.positions[0], 0) << what;
  for (std::size_t k = index.n + 1; k < index.positions.size(); ++k) {
    ASSERT_EQ(index.positions[k], 0) << what << ": entry " << k;
  }
}

// Bytes that a word might leave in the word area.
void placeWordBytes(Indexed& index, uint8_t fill) {
  std::fill_n(index.store.bytes.begin() + kWordPosition, kMaxWordLength, fill);
}

// The checker's sort against the model: sorted, a permutation, the model's
// keys in the model's order, and the flag telling whether equal keys stand
// as the model put them. Then the exact sort, with bytes in the word area
// that it must take as zeros: the very table of the model, equal keys
// included.
void expectAsTheModel(std::string_view text, const std::string& what) {
  auto index = indexed(text);
  auto model = modelIndexed(text);
  expectSortedIndex(*index, what);
  expectNothingBehindTheEntries(*index, what);
  expectTheModelsKeysAndRuns(*index, *model, what);
  if (index->partitionOrder) {
    ASSERT_EQ(index->sorted(), model->sorted()) << what;
  }

  placeWordBytes(*index, 'a');
  const StackGuard guard;
  ASSERT_TRUE(
      sortPositionsExactly(index->store, index->n, index->table(), index->partitionOrder, guard))
      << what;
  // The word area's bytes are put back after the sort.
  for (int k = 0; k < kMaxWordLength; ++k) {
    ASSERT_EQ(index->store[kWordPosition + k], 'a') << what << ": word area byte " << k;
  }
  placeWordBytes(*index, 0);
  ASSERT_TRUE(index->partitionOrder) << what;
  ASSERT_EQ(index->sorted(), model->sorted()) << what << ", sorted exactly";
  expectNothingBehindTheEntries(*index, what + ", sorted exactly");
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

std::string repeatedPiece(std::string_view piece, int length) {
  std::string text;
  while (static_cast<int>(text.size()) < length) text += piece;
  text.resize(length);
  return text;
}

// Words of English run together, as a text of the task reads.
std::string wordsRunTogether(std::mt19937& random, int length) {
  const char* words[] = {"the",      "of",  "and", "license", "program", "a",    "copy", "free",
                         "software", "you", "is",  "General", "Public,", "work", "or"};
  std::string text;
  while (static_cast<int>(text.size()) < length) text += words[random() % std::size(words)];
  text.resize(length);
  return text;
}

// Longer texts below the word area, up to the longest whose keys stay out
// of it: texts that repeat a short piece (one letter, zeros, abc), which the
// partition sort takes, and texts that are ranked, from two letters (with
// the full stop and the zeros behind the text, 7 bytes in the first ranks)
// to all 256 bytes (1 byte).
TEST(BuildPositionIndex, SortsLongTextsBelowTheWordAreaAsTheModel) {
  std::mt19937 random(31);
  std::string allBytes(256, '\0');
  std::iota(allBytes.begin(), allBytes.end(), '\0');
  for (const int n : {1000, 4097, 20000, kShortestTextIntoWordArea - 1}) {
    struct Case {
      const char* name;
      std::string text;
    };
    const Case cases[] = {
        {"one letter", std::string(n, 'a')},
        {"zeros", std::string(n, '\0')},
        {"one letter and a few others", randomText(random, n, "aaaaaaaaaaab")},
        {"abc repeated", repeatedPiece("abc", n)},
        {"a piece of 5 bytes repeated", repeatedPiece("ab.ba", n)},
        {"letters a and b", randomText(random, n, "ab")},
        {"letters a to z", randomText(random, n, "abcdefghijklmnopqrstuvwxyz")},
        {"every byte", randomText(random, n, allBytes)},
        {"zeros and letters", randomText(random, n, std::string_view("\0\0a.", 4))},
        {"repeated pieces", repeatedPieces(random, n)},
        {"words run together", wordsRunTogether(random, n)},
    };
    for (const Case& c : cases) {
      expectAsTheModel(c.text, std::string(c.name) + ", n " + std::to_string(n));
      if (HasFatalFailure()) return;
    }
  }
}

// Two tables lent to the sort, all zeros, come back all zeros, and the
// sort is the one that its static buffers give: for texts that the ranking
// takes (up to the longest) and for a short one that it does not.
TEST(BuildPositionIndex, SortsTheSameInLentTablesAndLeavesThemZeros) {
  std::mt19937 random(37);
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"letters a to z, longest", randomText(random, kMaxTextLength, "abcdefghijklmnopqrstuvwxyz")},
      {"letters a and b", randomText(random, 5000, "ab")},
      {"words run together", wordsRunTogether(random, 20000)},
      {"bytes of both halves", randomText(random, 3000,
                                          "\xff\x80"
                                          "az.")},
      {"short, partition sort", "abracadabra"},
  };
  const auto allZeros = [](const std::array<uint16_t, kTableEntries>& table) {
    return std::all_of(table.begin(), table.end(), [](uint16_t entry) { return entry == 0; });
  };
  for (const Case& c : cases) {
    const auto plain = indexed(c.text);
    auto lent = loaded(c.text);
    auto first = std::make_unique<std::array<uint16_t, kTableEntries>>();
    auto second = std::make_unique<std::array<uint16_t, kTableEntries>>();
    const StackGuard guard;
    ASSERT_TRUE(buildPositionIndex(lent->store, lent->n, lent->table(), lent->partitionOrder, guard,
                                   SortScratch{first->data(), second->data()}))
        << c.name;
    EXPECT_EQ(lent->sorted(), plain->sorted()) << c.name;
    EXPECT_TRUE(allZeros(*first)) << c.name;
    EXPECT_TRUE(allZeros(*second)) << c.name;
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
// 1. The exact sort gives the model's table, even with the word in place.
TEST(SortPositionsExactly, KeepsTheModelsOrderOfEqualKeysThatRunIntoTheWordArea) {
  std::string text = std::string("a.") + std::string(14, '\0') + std::string(32032, 'b') + "a";
  ASSERT_EQ(text.size(), 32049u);
  auto index = indexed(text);
  auto model = modelIndexed(text);
  const std::string_view word = "a.a.a.a.a.a.a.a.";
  std::copy(word.begin(), word.end(), index->store.bytes.begin() + kWordPosition);
  const StackGuard guard;
  ASSERT_TRUE(
      sortPositionsExactly(index->store, index->n, index->table(), index->partitionOrder, guard));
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
  EXPECT_FALSE(
      buildPositionIndex(index->store, index->n, index->table(), index->partitionOrder, tiny));
  EXPECT_FALSE(test::buildPositionIndex(index->store, index->n, index->table(), tiny));
  // The longest texts are ranked too; their exact sort nests.
  auto longest = loaded(randomText(random, kMaxTextLength, "abc"));
  EXPECT_FALSE(buildPositionIndex(longest->store, longest->n, longest->table(),
                                  longest->partitionOrder, tiny));
  const StackGuard guard;
  ASSERT_TRUE(buildPositionIndex(longest->store, longest->n, longest->table(),
                                 longest->partitionOrder, guard));
  EXPECT_FALSE(sortPositionsExactly(longest->store, longest->n, longest->table(),
                                    longest->partitionOrder, tiny));
  EXPECT_FALSE(longest->partitionOrder);
  // A table already in the partition's order needs no sort.
  auto repeated = loaded(std::string(kMaxTextLength, 'a'));
  ASSERT_TRUE(buildPositionIndex(repeated->store, repeated->n, repeated->table(),
                                 repeated->partitionOrder, guard));
  EXPECT_TRUE(repeated->partitionOrder);
  EXPECT_TRUE(sortPositionsExactly(repeated->store, repeated->n, repeated->table(),
                                   repeated->partitionOrder, tiny));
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
