#include "analysis/occurrence_marking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis_test_support.h"

namespace segcheck {
namespace {

using testing::Instance;
using testing::makeInstance;

std::vector<uint16_t> maskEntries(const Instance& instance, int first, int last) {
  return std::vector<uint16_t>(instance.masks.begin() + first, instance.masks.begin() + last + 1);
}

// Marks the word, then searches again for it: the word area still holds it.
OccurrenceRange markAndFind(Instance& instance, std::string_view word) {
  markOccurrences(instance.store, instance.n, instance.table(), instance.occurrenceMasks(), word);
  return findOccurrenceRange(instance.store, instance.n, instance.table(),
                             static_cast<int>(word.size()));
}

TEST(MarkOccurrences, FollowsTheWordsOfAShortDictionaryThroughTheText) {
  auto instance = makeInstance("abcab");
  ASSERT_TRUE(testing::buildIndex(*instance));
  ASSERT_EQ(instance->sortedPositions(), (std::vector<int16_t>{4, 1, 5, 2, 3}));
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
  auto instance = makeInstance("a");
  ASSERT_TRUE(testing::buildIndex(*instance));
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
  auto instance = makeInstance("x" + sixteen + "q" + sixteen + "y");
  ASSERT_TRUE(testing::buildIndex(*instance));
  markAndFind(*instance, sixteen);
  markAndFind(*instance, sixteen + "q");
  for (int p = 1; p <= instance->n; ++p) {
    const uint16_t expected = (p == 2 || p == 19) ? 32768 : 0;
    EXPECT_EQ(instance->masks[p], expected) << "position " << p;
  }
}

TEST(MarkOccurrences, MarksEveryPositionOfARepeatedLetter) {
  auto instance = makeInstance(std::string(1000, 'a'));
  ASSERT_TRUE(testing::buildIndex(*instance));
  const OccurrenceRange range = markAndFind(*instance, "a");
  EXPECT_EQ(range.lo, 0);
  EXPECT_EQ(range.hi, 1001);
  EXPECT_TRUE(std::all_of(instance->masks.begin() + 1, instance->masks.begin() + 1001,
                          [](uint16_t m) { return m == 1; }));
  EXPECT_EQ(instance->masks[1001], 0);
}

TEST(MarkOccurrences, MarksNothingInAnEmptyText) {
  auto instance = makeInstance("");
  ASSERT_TRUE(testing::buildIndex(*instance));
  markOccurrences(instance->store, instance->n, instance->table(), instance->occurrenceMasks(),
                  ".");
  EXPECT_TRUE(std::all_of(instance->masks.begin(), instance->masks.end(),
                          [](uint16_t m) { return m == 0; }));
}

std::string randomBytes(std::mt19937& random, int length, std::string_view alphabet) {
  std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
  std::string bytes(length, ' ');
  for (char& c : bytes) c = alphabet[pick(random)];
  return bytes;
}

// A word that often occurs: a piece of the store from a text position on,
// possibly running over the "." and the zeros behind the text.
std::string randomWord(std::mt19937& random, const Instance& instance, std::string_view alphabet) {
  const int length = std::uniform_int_distribution<int>(1, kMaxWordLength)(random);
  if (random() % 3 == 0 || instance.n == 0) return randomBytes(random, length, alphabet);
  const int start = std::uniform_int_distribution<int>(1, instance.n)(random);
  std::string word(length, ' ');
  for (int k = 0; k < length; ++k) word[k] = static_cast<char>(instance.store[start + k]);
  return word;
}

TEST(FindOccurrenceRange, FindsExactlyThePositionsAPlainScanFinds) {
  std::mt19937 random(42);
  const std::string_view alphabet("abc.\0\xff", 6);
  for (int round = 0; round < 300; ++round) {
    const int length = std::uniform_int_distribution<int>(1, 60)(random);
    auto instance = makeInstance(randomBytes(random, length, round % 4 ? alphabet : "ab"));
    ASSERT_TRUE(testing::buildIndex(*instance));
    for (int w = 0; w < 20; ++w) {
      const std::string word = randomWord(random, *instance, alphabet);
      std::copy(word.begin(), word.end(), instance->store.bytes.begin() + kWordPosition);
      const OccurrenceRange range =
          findOccurrenceRange(instance->store, instance->n, instance->table(), word.size());
      ASSERT_GE(range.lo, 0);
      ASSERT_LE(range.hi, instance->n + 1);
      std::vector<int16_t> found;
      for (int32_t k = range.lo + 1; k < range.hi; ++k) found.push_back(instance->positions[k]);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, testing::scanOccurrences(*instance, word))
          << "round " << round << " word of " << word.size() << " bytes";
    }
  }
}

TEST(MarkOccurrences, GivesTheMasksOfAPlainScanWhateverTheWordOrder) {
  std::mt19937 random(99);
  const std::string_view alphabet("abc.\0\xff", 6);
  for (int round = 0; round < 100; ++round) {
    const int length = std::uniform_int_distribution<int>(1, 60)(random);
    auto instance = makeInstance(randomBytes(random, length, alphabet.substr(0, 3)));
    ASSERT_TRUE(testing::buildIndex(*instance));
    std::vector<std::string> dictionary;
    for (int w = 0; w < 30; ++w) dictionary.push_back(randomWord(random, *instance, alphabet));
    // Repeats and a word too long to have a bit.
    dictionary.push_back(dictionary[0]);
    dictionary.push_back(dictionary[5]);
    dictionary.push_back(randomBytes(random, kMaxWordLength + 1, "a"));

    std::array<uint16_t, kTableEntries> expected{};
    for (const std::string& word : dictionary) {
      if (word.size() > kMaxWordLength) continue;
      for (int16_t p : testing::scanOccurrences(*instance, word)) {
        expected[p] |= static_cast<uint16_t>(1u << (word.size() - 1));
      }
    }
    std::shuffle(dictionary.begin(), dictionary.end(), random);
    for (const std::string& word : dictionary) {
      markOccurrences(instance->store, instance->n, instance->table(), instance->occurrenceMasks(),
                      word);
    }
    ASSERT_EQ(instance->masks, expected) << "round " << round;
  }
}

// For a text that nearly fills the text area: the store from `start` up to
// the word area (the text, its "." and the zeros), then the word's own first
// bytes, which a search on the store meets in the word area; at most 16
// bytes. `lead` is the length of the part from the store.
struct WordThroughTheStop {
  std::string word;
  std::size_t lead;
};

WordThroughTheStop wordThroughTheStop(const Instance& instance, int start) {
  std::string word;
  for (int p = start; p <= kTextCapacity; ++p) word += static_cast<char>(instance.store[p]);
  const std::size_t lead = word.size();
  for (std::size_t k = 0; word.size() < kMaxWordLength && k < lead; ++k) word += word[k];
  if (word.size() > kMaxWordLength) word.resize(kMaxWordLength);
  return {word, lead};
}

// The batch search decides with integer compares on the padded word; the
// byte-by-byte comparison of the same bytes must agree for every length.
TEST(WordBatch, OrdersKeysAsTheBytewiseComparisonDoes) {
  std::mt19937 random(7);
  // Few distinct bytes, so that long equal stretches occur and differences
  // fall at every offset; 0 and 255 are the fill bytes themselves.
  const std::string_view alphabet("\0ab\xff", 4);
  TextStore store;
  for (int round = 0; round < 100000; ++round) {
    const int length = 1 + round % kMaxWordLength;
    const std::string word = randomBytes(random, length, alphabet);
    std::string key = randomBytes(random, kMaxWordLength, alphabet);
    // Half the keys begin with the word or with most of it.
    if (round % 2 == 0) key.replace(0, random() % (length + 1), word, 0, std::string::npos);
    key.resize(kMaxWordLength);
    std::copy(key.begin(), key.end(), store.bytes.begin() + 1);
    std::copy(word.begin(), word.end(), store.bytes.begin() + kWordPosition);
    const int expected = testing::referenceCompare(store, 1, kWordPosition, length);

    WordBatch batch;
    addWord(batch, word);
    // The same word read by whole loads, with bytes of no meaning behind it.
    const std::string withSlack = word + randomBytes(random, kMaxWordLength, alphabet);
    addWordWithSlack(batch, std::string_view(withSlack).substr(0, word.size()));
    ASSERT_EQ(batch.count, 2);
    const WordBatch::Word& w = batch.word(0);
    const WordBatch::Word& loaded = batch.word(1);
    ASSERT_EQ(loaded.length, w.length);
    ASSERT_EQ(loaded.belowHigh, w.belowHigh) << "round " << round;
    ASSERT_EQ(loaded.belowLow, w.belowLow) << "round " << round;
    ASSERT_EQ(loaded.aboveHigh, w.aboveHigh) << "round " << round;
    ASSERT_EQ(loaded.aboveLow, w.aboveLow) << "round " << round;
    uint64_t high = 0;
    uint64_t low = 0;
    loadSortKey(store, 1, high, low);
    const bool before = high < w.belowHigh || (high == w.belowHigh && low < w.belowLow);
    const bool after = high > w.aboveHigh || (high == w.aboveHigh && low > w.aboveLow);
    ASSERT_EQ(before, expected == -1) << "round " << round << " length " << length;
    ASSERT_EQ(after, expected == 1) << "round " << round << " length " << length;
    if (length <= 8) {
      // Short words are decided on the first half of the key alone.
      ASSERT_EQ(high < w.belowHigh, expected == -1) << "round " << round;
      ASSERT_EQ(high > w.aboveHigh, expected == 1) << "round " << round;
    }
  }
}

// fullStops tells whether a word holds a "." among its own bytes, whatever
// lies behind it; marking a batch clears it.
TEST(WordBatch, NotesAFullStopInTheWordsOnly) {
  struct Case {
    const char* name;
    std::string word;
    std::string behind;
    bool stop;
  };
  const std::vector<Case> cases = {
      {"no stop", "abc", "xxxxxxxxxxxxxxxx", false},
      {"stop first", ".bc", "xxxxxxxxxxxxxxxx", true},
      {"stop last of 16", "abcdefghijklmno.", "xxxxxxxxxxxxxxxx", true},
      {"stop in the second half", "abcdefghij.", "xxxxxxxxxxxxxxxx", true},
      {"stops only behind the word", "ab", "................", false},
      {"stops behind a word of 15", "abcdefghijklmno", "................", false},
      {"one byte, a stop", ".", "xxxxxxxxxxxxxxxx", true},
  };
  for (const Case& c : cases) {
    const std::string withSlack = c.word + c.behind;
    WordBatch plain;
    addWord(plain, c.word);
    EXPECT_EQ(plain.fullStops != 0, c.stop) << c.name << " (addWord)";
    WordBatch loaded;
    addWordWithSlack(loaded, std::string_view(withSlack).substr(0, c.word.size()));
    EXPECT_EQ(loaded.fullStops != 0, c.stop) << c.name << " (addWordWithSlack)";
  }
  // A stop among many words is kept until the batch is marked.
  WordBatch batch;
  addWord(batch, "a.b");
  for (int k = 0; k < 20; ++k) addWord(batch, "ab");
  EXPECT_NE(batch.fullStops, 0u);
  auto instance = makeInstance("abab");
  auto keys = std::make_unique<SortedKeys>();
  const StackGuard guard;
  ASSERT_TRUE(
      buildPositionIndex(instance->store, instance->n, instance->table(), *keys, guard));
  markOccurrences(instance->store, instance->n, instance->table(), *keys,
                  instance->occurrenceMasks(), batch);
  EXPECT_EQ(batch.fullStops, 0u);
  EXPECT_EQ(batch.count, 0);
}

// The longest texts with words read by whole loads: the note of a "." in
// the batch sends exactly the words through the "." to the search on the
// store, and the masks are those of word-by-word marking.
TEST(MarkOccurrencesInBatches, FindsWordsThroughTheStopWhenReadWithSlack) {
  std::mt19937 random(77);
  const int n = kMaxTextLength;
  const std::string text = randomBytes(random, n, "ab");
  auto plain = makeInstance(text);
  auto batched = makeInstance(text);
  ASSERT_TRUE(testing::buildIndex(*plain));
  auto keys = std::make_unique<SortedKeys>();
  const StackGuard guard;
  ASSERT_TRUE(
      buildPositionIndex(batched->store, batched->n, batched->table(), *keys, guard));
  std::vector<std::string> dictionary;
  for (int start = n - 16; start <= n; ++start) {
    dictionary.push_back(wordThroughTheStop(*plain, start).word);
    dictionary.push_back(text.substr(static_cast<std::size_t>(start - 1), 3));
  }
  std::shuffle(dictionary.begin(), dictionary.end(), random);
  WordBatch batch;
  for (const std::string& word : dictionary) {
    markOccurrences(plain->store, plain->n, plain->table(), plain->occurrenceMasks(), word);
    const std::string withSlack = word + std::string(kMaxWordLength, '.');
    addWordWithSlack(batch, std::string_view(withSlack).substr(0, word.size()));
    if (batch.count == 7) {
      markOccurrences(batched->store, batched->n, batched->table(), *keys,
                      batched->occurrenceMasks(), batch);
    }
  }
  markOccurrences(batched->store, batched->n, batched->table(), *keys, batched->occurrenceMasks(),
                  batch);
  EXPECT_EQ(batched->masks, plain->masks);
  EXPECT_EQ(batched->store.bytes, plain->store.bytes);
}

TEST(WordBatch, LeavesOutWordsThatCanMarkNothing) {
  WordBatch batch;
  const std::string longWord(kMaxWordLength + 1, 'a');
  addWord(batch, "");
  addWord(batch, longWord);
  addWordWithSlack(batch, std::string_view(longWord).substr(0, 0));
  addWordWithSlack(batch, longWord);
  EXPECT_EQ(batch.count, 0);
  addWord(batch, std::string(kMaxWordLength, 'a'));
  addWordWithSlack(batch, std::string(kMaxWordLength, 'a'));
  EXPECT_EQ(batch.count, 2);
}

// Marks `dictionary` on `batched` a batch at a time into entry marks, which
// leave the masks alone until they are applied, and compares with `plain`.
void expectEntryMarksAsWordByWord(const Instance& plain, Instance& batched,
                                  const std::vector<std::string>& dictionary, int batchSize,
                                  const std::string& what) {
  auto keys = std::make_unique<SortedKeys>();
  const StackGuard guard;
  ASSERT_TRUE(buildPositionIndex(batched.store, batched.n, batched.table(), *keys, guard));
  auto marks = std::make_unique<EntryMarks>();
  // Whatever lies beyond n+1 must not matter.
  marks->bits.fill(0xFFFF);
  marks->clear(batched.n);
  WordBatch batch;
  for (const std::string& word : dictionary) {
    addWord(batch, word);
    if (batch.count == batchSize) {
      markOccurrences(batched.store, batched.n, batched.table(), *keys, *marks, batch);
      ASSERT_EQ(batch.count, 0);
    }
  }
  markOccurrences(batched.store, batched.n, batched.table(), *keys, *marks, batch);
  ASSERT_EQ(batch.count, 0);
  const std::array<uint16_t, kTableEntries> unmarked{};
  ASSERT_EQ(batched.masks, unmarked) << what << ": masks set before the marks were applied";
  applyEntryMarks(batched.n, batched.table(), *marks, batched.occurrenceMasks());
  ASSERT_EQ(batched.masks, plain.masks) << what << " (entry marks)";
  ASSERT_EQ(batched.store.bytes, plain.store.bytes)
      << what << ": the word area differs (entry marks)";
}

// Marks `dictionary` on `plain` word by word and on `batched` a batch at a
// time (batches of 1 to kCapacity words), then compares the whole store,
// the masks and the table; then the same in entry order on `inEntryOrder`.
void expectBatchesMarkAsWordByWord(Instance& plain, Instance& batched, Instance& inEntryOrder,
                                   const std::vector<std::string>& dictionary, std::mt19937& random,
                                   const std::string& what) {
  ASSERT_TRUE(testing::buildIndex(plain));
  auto keys = std::make_unique<SortedKeys>();
  const StackGuard guard;
  ASSERT_TRUE(buildPositionIndex(batched.store, batched.n, batched.table(), *keys, guard));
  ASSERT_EQ(batched.positions, plain.positions) << what;

  for (const std::string& word : dictionary) {
    markOccurrences(plain.store, plain.n, plain.table(), plain.occurrenceMasks(), word);
  }
  WordBatch batch;
  const int batchSize = 1 + static_cast<int>(random() % WordBatch::kCapacity);
  for (const std::string& word : dictionary) {
    addWord(batch, word);
    if (batch.count == batchSize) {
      markOccurrences(batched.store, batched.n, batched.table(), *keys, batched.occurrenceMasks(),
                      batch);
      ASSERT_EQ(batch.count, 0);
    }
  }
  markOccurrences(batched.store, batched.n, batched.table(), *keys, batched.occurrenceMasks(),
                  batch);
  ASSERT_EQ(batched.masks, plain.masks) << what;
  ASSERT_EQ(batched.store.bytes, plain.store.bytes) << what << ": the word area differs";
  expectEntryMarksAsWordByWord(plain, inEntryOrder, dictionary, batchSize, what);
}

TEST(MarkOccurrencesInBatches, GivesTheMasksAndWordAreaOfWordByWordMarking) {
  std::mt19937 random(2024);
  const std::string_view alphabet("abc.\0\xff", 6);
  for (int round = 0; round < 200; ++round) {
    const int length = std::uniform_int_distribution<int>(0, 80)(random);
    const std::string text = randomBytes(random, length, round % 3 ? alphabet.substr(0, 3) : "ab");
    auto plain = makeInstance(text);
    auto batched = makeInstance(text);
    auto inEntryOrder = makeInstance(text);
    std::vector<std::string> dictionary;
    for (int w = 0; w < 70; ++w) dictionary.push_back(randomWord(random, *plain, alphabet));
    dictionary.push_back(dictionary[3]);
    dictionary.push_back(randomBytes(random, kMaxWordLength + 1, "a"));
    expectBatchesMarkAsWordByWord(*plain, *batched, *inEntryOrder, dictionary, random,
                                  "round " + std::to_string(round));
  }
}

// In a text that fills the text area, the keys of the last positions run into
// the word area: a word through the closing "." meets its own first bytes
// there, where the sort saw zeros.
TEST(MarkOccurrencesInBatches, FollowsTheWordAreaBehindTheLongestTexts) {
  std::mt19937 random(31);
  for (int round = 0; round < 6; ++round) {
    const int n = kMaxTextLength - round;
    const std::string text = randomBytes(random, n, "ab");
    auto plain = makeInstance(text);
    auto batched = makeInstance(text);
    auto inEntryOrder = makeInstance(text);
    std::vector<std::string> dictionary;
    for (int start = n - 16; start <= n; ++start) {
      const WordThroughTheStop through = wordThroughTheStop(*plain, start);
      dictionary.push_back(through.word);
      dictionary.push_back(through.word.substr(0, through.lead));
      dictionary.push_back(randomWord(random, *plain, "ab."));
    }
    std::shuffle(dictionary.begin(), dictionary.end(), random);
    expectBatchesMarkAsWordByWord(*plain, *batched, *inEntryOrder, dictionary, random,
                                  "n = " + std::to_string(n));
  }
}

// One letter repeated against its own runs, listed again and again: every
// run spans nearly the whole table, and all but the first listing of each
// length find their marks already set, in this batch or an earlier one.
TEST(MarkOccurrencesInBatches, MarksRepeatedWordsOfOneLetterOnce) {
  std::mt19937 random(7);
  for (const int n : {1, 17, 3000, kMaxTextLength}) {
    const std::string text(static_cast<std::size_t>(n), 'a');
    auto plain = makeInstance(text);
    auto batched = makeInstance(text);
    auto inEntryOrder = makeInstance(text);
    std::vector<std::string> dictionary;
    for (int w = 0; w < 600; ++w) dictionary.push_back(std::string(1 + w % kMaxWordLength, 'a'));
    expectBatchesMarkAsWordByWord(*plain, *batched, *inEntryOrder, dictionary, random,
                                  "n = " + std::to_string(n));
  }
}

}  // namespace
}  // namespace segcheck
