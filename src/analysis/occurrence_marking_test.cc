#include "analysis/occurrence_marking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/text_tables.h"

namespace segcheck {
namespace {

using test::makeText;

std::vector<uint16_t> maskEntries(const test::TextTables& instance, int first, int last) {
  return std::vector<uint16_t>(instance.masks.begin() + first, instance.masks.begin() + last + 1);
}

// Marks the word, then searches again for it: the word area still holds it.
OccurrenceRange markAndFind(test::TextTables& instance, std::string_view word) {
  markOccurrences(instance.store, instance.n, instance.positionTable(), instance.occurrenceMasks(),
                  word);
  return findOccurrenceRange(instance.store, instance.n, instance.positionTable(),
                             static_cast<int>(word.size()));
}

TEST(MarkOccurrences, FollowsTheWordsOfAShortDictionaryThroughTheText) {
  auto instance = makeText("abcab");
  ASSERT_TRUE(test::buildIndex(*instance));
  ASSERT_EQ(test::sortedPositions(*instance), (std::vector<int16_t>{4, 1, 5, 2, 3}));
  struct Row {
    const char* word;
    int32_t lo, hi;
    std::array<uint16_t, 5> masks;  // entries 1 to 5 afterwards
  };
  const Row rows[] = {
      {"ab", 0, 3, {2, 0, 0, 2, 0}},  {"b", 2, 5, {2, 1, 0, 2, 1}},
      {"abc", 1, 3, {6, 1, 0, 2, 1}}, {"ab", 0, 3, {6, 1, 0, 2, 1}},
      {"ca", 4, 6, {6, 1, 2, 2, 1}},  {"x", 5, 6, {6, 1, 2, 2, 1}},
      {"Ab", 0, 1, {6, 1, 2, 2, 1}},  {"ab ", 0, 1, {6, 1, 2, 2, 1}},
      {"b.", 2, 4, {6, 1, 2, 2, 3}},  {"abcab", 1, 3, {22, 1, 2, 2, 3}},
  };
  for (const Row& row : rows) {
    const OccurrenceRange range = markAndFind(*instance, row.word);
    EXPECT_EQ(range.lo, row.lo) << row.word;
    EXPECT_EQ(range.hi, row.hi) << row.word;
    const auto expected = std::vector<uint16_t>(row.masks.begin(), row.masks.end());
    EXPECT_EQ(maskEntries(*instance, 1, 5), expected) << row.word;
  }
  EXPECT_EQ(instance->masks[0], 0);
  EXPECT_EQ(instance->masks[6], 0);
}

TEST(MarkOccurrences, MarksAOneLetterTextIncludingItsFullStop) {
  auto instance = makeText("a");
  ASSERT_TRUE(test::buildIndex(*instance));
  struct Row {
    const char* word;
    uint16_t mask;
  };
  const Row rows[] = {{"a", 1}, {"a.", 3}, {"b", 3}, {"aa", 3}};
  for (const Row& row : rows) {
    markAndFind(*instance, row.word);
    EXPECT_EQ(instance->masks[1], row.mask) << row.word;
  }
}

TEST(MarkOccurrences, KeepsBitFifteenForSixteenBytesAndNothingBeyond) {
  const std::string sixteen = "abcdefghijklmnop";
  auto instance = makeText("x" + sixteen + "q" + sixteen + "y");
  ASSERT_TRUE(test::buildIndex(*instance));
  markAndFind(*instance, sixteen);
  markAndFind(*instance, sixteen + "q");
  for (int p = 1; p <= instance->n; ++p) {
    const uint16_t expected = (p == 2 || p == 19) ? 32768 : 0;
    EXPECT_EQ(instance->masks[p], expected) << "position " << p;
  }
}

TEST(MarkOccurrences, MarksEveryPositionOfARepeatedLetter) {
  auto instance = makeText(std::string(1000, 'a'));
  ASSERT_TRUE(test::buildIndex(*instance));
  const OccurrenceRange range = markAndFind(*instance, "a");
  EXPECT_EQ(range.lo, 0);
  EXPECT_EQ(range.hi, 1001);
  EXPECT_TRUE(std::all_of(instance->masks.begin() + 1, instance->masks.begin() + 1001,
                          [](uint16_t m) { return m == 1; }));
  EXPECT_EQ(instance->masks[1001], 0);
}

TEST(MarkOccurrences, MarksNothingInAnEmptyText) {
  auto instance = makeText("");
  ASSERT_TRUE(test::buildIndex(*instance));
  markOccurrences(instance->store, instance->n, instance->positionTable(),
                  instance->occurrenceMasks(), ".");
  EXPECT_TRUE(std::all_of(instance->masks.begin(), instance->masks.end(),
                          [](uint16_t m) { return m == 0; }));
}

TEST(FindOccurrenceRange, FindsExactlyThePositionsAPlainScanFinds) {
  std::mt19937 random(42);
  const std::string_view alphabet("abc.\0\xff", 6);
  for (int round = 0; round < 300; ++round) {
    const int length = std::uniform_int_distribution<int>(1, 60)(random);
    auto instance = makeText(test::randomBytes(random, length, round % 4 ? alphabet : "ab"));
    ASSERT_TRUE(test::buildIndex(*instance));
    for (int w = 0; w < 20; ++w) {
      const std::string word = test::randomWord(random, *instance, alphabet);
      std::copy(word.begin(), word.end(), instance->store.bytes.begin() + kWordPosition);
      const OccurrenceRange range =
          findOccurrenceRange(instance->store, instance->n, instance->positionTable(), word.size());
      ASSERT_GE(range.lo, 0);
      ASSERT_LE(range.hi, instance->n + 1);
      std::vector<int16_t> found;
      for (int32_t k = range.lo + 1; k < range.hi; ++k) found.push_back(instance->positions[k]);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, test::scanOccurrences(*instance, word))
          << "round " << round << " word of " << word.size() << " bytes";
    }
  }
}

TEST(MarkOccurrences, GivesTheMasksOfAPlainScanWhateverTheWordOrder) {
  std::mt19937 random(99);
  const std::string_view alphabet("abc.\0\xff", 6);
  for (int round = 0; round < 100; ++round) {
    const int length = std::uniform_int_distribution<int>(1, 60)(random);
    auto instance = makeText(test::randomBytes(random, length, alphabet.substr(0, 3)));
    ASSERT_TRUE(test::buildIndex(*instance));
    std::vector<std::string> dictionary;
    for (int w = 0; w < 30; ++w)
      dictionary.push_back(test::randomWord(random, *instance, alphabet));
    // Repeats and a word too long to have a bit.
    dictionary.push_back(dictionary[0]);
    dictionary.push_back(dictionary[5]);
    dictionary.push_back(test::randomBytes(random, kMaxWordLength + 1, "a"));

    std::array<uint16_t, kTableEntries> expected{};
    for (const std::string& word : dictionary) {
      if (word.size() > kMaxWordLength) continue;
      for (int16_t p : test::scanOccurrences(*instance, word)) {
        expected[p] |= static_cast<uint16_t>(1u << (word.size() - 1));
      }
    }
    std::shuffle(dictionary.begin(), dictionary.end(), random);
    for (const std::string& word : dictionary) {
      markOccurrences(instance->store, instance->n, instance->positionTable(),
                      instance->occurrenceMasks(), word);
    }
    ASSERT_EQ(instance->masks, expected) << "round " << round;
  }
}

}  // namespace
}  // namespace segcheck
