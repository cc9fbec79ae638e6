#include "analysis/dictionary_marking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/dictionary_search.h"
#include "analysis/instance_reading.h"
#include "analysis/occurrence_marking.h"
#include "analysis/position_index.h"
#include "analysis/text_store.h"
#include "support/process.h"
#include "support/sort_model.h"
#include "support/text_tables.h"
#include "textio/text_reader.h"

namespace segcheck {
namespace {

// An instance file's text and dictionary marked one way, with the words as
// readDictionaryWord delivered them.
struct Marked {
  test::TextTablesPtr instance = test::newTextTables();
  std::vector<std::string> words;
  long counted = 0;
  // Entries 1..n of the position table as the index was built.
  std::vector<int16_t> built;
};

std::vector<int16_t> entriesOf(const test::TextTables& instance) {
  return std::vector<int16_t>(instance.positions.begin() + 1,
                              instance.positions.begin() + 1 + instance.n);
}

enum class Way { kChosen, kIndex, kTwoLetters, kHalving, kWordByWord };

const char* nameOf(Way way) {
  switch (way) {
    case Way::kChosen:
      return "markDictionary";
    case Way::kIndex:
      return "the index";
    case Way::kTwoLetters:
      return "the words' codes";
    case Way::kHalving:
      return "the halving search on the keys";
    case Way::kWordByWord:
      return "markOccurrences word by word";
  }
  return "";
}

// Loads and indexes the text as the checker does, then marks the dictionary
// the given way; word by word on the table of the plain partition sort, the
// order whose equal keys a search on the store can tell apart.
Marked markFile(const std::string& path, Way way) {
  Marked marked;
  test::TextTables& instance = *marked.instance;
  TextReader reader;
  reader.openForReading(path);
  const TextLoad load = loadText(reader, instance.store);
  EXPECT_EQ(load.status, LoadStatus::kLoaded);
  instance.n = load.textLength;
  const StackGuard guard;
  if (way == Way::kWordByWord) {
    EXPECT_TRUE(
        test::buildPositionIndex(instance.store, instance.n, instance.positionTable(), guard));
  } else {
    EXPECT_TRUE(buildPositionIndex(instance.store, instance.n, instance.positionTable(),
                                   instance.text.partitionOrder, guard));
  }
  marked.built = entriesOf(instance);
  const auto keep = [&](std::string_view word) { marked.words.emplace_back(word); };
  switch (way) {
    case Way::kChosen: {
      const DictionaryPass pass = markDictionary(reader, instance.text, guard, keep);
      EXPECT_FALSE(pass.stackExhausted);
      marked.counted = pass.words;
      break;
    }
    case Way::kIndex:
    case Way::kTwoLetters:
    case Way::kHalving: {
      const RunSearch search = way == Way::kIndex        ? RunSearch::kIndex
                               : way == Way::kTwoLetters ? RunSearch::kTwoLetters
                                                         : RunSearch::kHalving;
      const DictionaryPass pass = markDictionaryBy(search, reader, instance.text, guard, keep);
      EXPECT_FALSE(pass.stackExhausted);
      marked.counted = pass.words;
      break;
    }
    case Way::kWordByWord:
      readDictionaryWords(reader, [&](std::string_view word) {
        keep(word);
        ++marked.counted;
        markOccurrences(instance.store, instance.n, instance.positionTable(),
                        instance.occurrenceMasks(), word);
      });
      break;
  }
  EXPECT_EQ(reader.errorCode(), 0);
  return marked;
}

std::string instanceFile(std::string_view text, const std::vector<std::string>& dictionary) {
  std::string bytes = std::string(text) + ".\r\n";
  for (const std::string& word : dictionary) bytes += word + "\r\n";
  return bytes;
}

constexpr int kShortestTextIntoWordArea = kWordPosition - kMaxWordLength + 1;

// Whether a word as delivered is placed and holds a ".".
bool throughTheStop(const std::string& word) {
  return word.size() <= kMaxWordLength && word.find('.') != std::string::npos;
}

// Every way gives the masks, the word area and the words of word-by-word
// marking on the partition sort's table. The pass leaves the table as the
// index was built, unless the text reaches the word area and a word holds a
// ".": then it is the partition sort's.
void expectAsWordByWord(std::string_view text, const std::vector<std::string>& dictionary,
                        const std::string& what) {
  test::ScratchDir dir;
  const std::string path = dir.write("instance.txt", instanceFile(text, dictionary));
  const Marked plain = markFile(path, Way::kWordByWord);
  const bool seesTheOrder = plain.instance->n >= kShortestTextIntoWordArea &&
                            std::any_of(plain.words.begin(), plain.words.end(), throughTheStop);
  for (const Way way : {Way::kChosen, Way::kIndex, Way::kTwoLetters, Way::kHalving}) {
    const Marked marked = markFile(path, way);
    ASSERT_EQ(marked.instance->n, plain.instance->n) << what;
    ASSERT_EQ(marked.counted, plain.counted) << what << ", " << nameOf(way);
    ASSERT_EQ(marked.words, plain.words) << what << ", " << nameOf(way);
    ASSERT_EQ(marked.instance->masks, plain.instance->masks) << what << ", " << nameOf(way);
    ASSERT_EQ(marked.instance->store.bytes, plain.instance->store.bytes)
        << what << ", " << nameOf(way) << ": the store differs";
    ASSERT_EQ(entriesOf(*marked.instance), seesTheOrder ? plain.built : marked.built)
        << what << ", " << nameOf(way) << ": the table after the pass";
  }
}

// Most words are pieces of the text, some run through its end, the rest
// are random; a few are too long to be found, some are listed again.
std::vector<std::string> randomDictionary(std::mt19937& random, const std::string& text,
                                          std::string_view alphabet, int count) {
  std::vector<std::string> words;
  const int n = static_cast<int>(text.size());
  const std::string behind = text + ".";
  for (int w = 0; w < count; ++w) {
    const int length = std::uniform_int_distribution<int>(1, kMaxWordLength + 2)(random);
    const int kind = static_cast<int>(random() % 6);
    if (n > 0 && kind < 3) {
      const int start = std::uniform_int_distribution<int>(0, n - 1)(random);
      words.push_back(behind.substr(static_cast<std::size_t>(start), length));
    } else if (n > 0 && kind == 3) {
      const int start = std::max(0, n - std::uniform_int_distribution<int>(1, 16)(random));
      words.push_back(behind.substr(static_cast<std::size_t>(start)));
    } else if (kind == 4 && !words.empty()) {
      words.push_back(words[random() % words.size()]);
    } else {
      words.push_back(test::randomBytes(random, length, alphabet));
    }
  }
  return words;
}

// Texts of two or three letters, with "." among the words' bytes; repeats.
TEST(MarkDictionary, GivesTheMasksOfWordByWordMarking) {
  std::mt19937 random(2024);
  for (int round = 0; round < 40; ++round) {
    const int length = std::uniform_int_distribution<int>(1, 400)(random);
    const std::string text = test::randomBytes(random, length, round % 3 ? "abc" : "ab");
    const std::vector<std::string> dictionary = randomDictionary(random, text, "abc.", 300);
    expectAsWordByWord(text, dictionary, "round " + std::to_string(round));
  }
}

TEST(MarkDictionary, MarksLongRepeatsOfOneAndTwoLetters) {
  std::mt19937 random(7);
  for (const int n : {1, 17, 3000, kMaxTextLength}) {
    const std::string text(static_cast<std::size_t>(n), 'a');
    std::vector<std::string> dictionary;
    for (int w = 0; w < 200; ++w) dictionary.push_back(std::string(1 + w % 18, 'a'));
    dictionary.push_back("a.");
    dictionary.push_back("aa.");
    expectAsWordByWord(text, dictionary, "a * " + std::to_string(n));
  }
  std::string ab;
  while (ab.size() < 20000) ab += "ab";
  expectAsWordByWord(ab, randomDictionary(random, ab, "ab.", 400), "abab...");
}

// In a text that reaches the word area (n from 32,036 on), the keys of its
// last positions run into that area: the sort saw zeros there, a search on
// the store meets the word under test. Words through the closing "." are
// searched on the store, in their order among the others.
TEST(MarkDictionary, FollowsTheWordAreaBehindTheLongestTexts) {
  std::mt19937 random(31);
  for (const int n : {kMaxTextLength, kMaxTextLength - 3, kWordPosition - kMaxWordLength + 1,
                      kWordPosition - kMaxWordLength}) {
    const std::string text = test::randomBytes(random, n, "ab");
    std::vector<std::string> dictionary = randomDictionary(random, text, "ab.", 300);
    // Words through the stop that meet their own first bytes in the word
    // area, as a search on the store sees them there.
    for (int start = n - 16; start < n; ++start) {
      std::string word = text.substr(static_cast<std::size_t>(start)) + ".";
      word.resize(std::min<std::size_t>(kMaxWordLength, kTextCapacity - start), '\0');
      const std::size_t lead = word.size();
      for (std::size_t k = 0; word.size() < kMaxWordLength; ++k) word += word[k % lead];
      // A zero byte would be skipped as a blank at the start of a line.
      if (word.find('\0') == std::string::npos) dictionary.push_back(word);
    }
    std::shuffle(dictionary.begin(), dictionary.end(), random);
    expectAsWordByWord(text, dictionary, "n = " + std::to_string(n));
  }
}

// n = 32,049: "a." and 14 zeros, then 32,032 letters b and an a. The sort
// puts position 32,049 (a, the "." at 32,050, the word area's zeros) before
// position 1 (a, ".", zeros): equal keys. The 16-byte word a.a.a.a.a.a.a.a.
// then meets itself in the word area at 32,049, and the halving search over
// that order marks both positions; the masks follow.
TEST(MarkDictionary, MarksTheWordThroughTheStopAsTheSearchOnTheStoreDoes) {
  std::string text = "a.";
  text += std::string(14, '\0');
  text += std::string(32032, 'b');
  text += "a";
  ASSERT_EQ(text.size(), 32049u);
  const std::vector<std::string> dictionary = {"a", "b", "a.a.a.a.a.a.a.a."};
  expectAsWordByWord(text, dictionary, "the text through the word area");

  test::ScratchDir dir;
  const Marked marked =
      markFile(dir.write("instance.txt", instanceFile(text, dictionary)), Way::kChosen);
  const test::TextTables& instance = *marked.instance;
  ASSERT_EQ(instance.n, 32049);
  // Positions 3..16 (zeros first) and 2 (the ".") come before them.
  EXPECT_EQ(instance.positions[16], 32049);
  EXPECT_EQ(instance.positions[17], 1);
  EXPECT_EQ(instance.masks[1], 0x8001);
  EXPECT_EQ(instance.masks[32049], 0x8001);
  EXPECT_EQ(instance.masks[2], 0);
}

// A text like the one above, its middle random letters b and c, so that
// the index is built by ranking, in an order of equal keys other than the
// partition sort's. With no word through the stop that order is never seen,
// and the pass leaves the table as it was built.
TEST(MarkDictionary, LeavesTheTableAsBuiltWhereNoWordSeesItsOrder) {
  std::mt19937 random(3);
  const std::string text =
      std::string("a.") + std::string(14, '\0') + test::randomBytes(random, 32032, "bc") + "a";
  const std::vector<std::string> dictionary = {"a", "b", "ab", "bcba", "a.a.a.a.a.a.a.a.a"};
  expectAsWordByWord(text, dictionary, "no word through the stop");
  test::ScratchDir dir;
  const std::string path = dir.write("instance.txt", instanceFile(text, dictionary));
  const Marked plain = markFile(path, Way::kWordByWord);
  for (const Way way : {Way::kChosen, Way::kIndex, Way::kTwoLetters, Way::kHalving}) {
    const Marked marked = markFile(path, way);
    ASSERT_NE(marked.built, plain.built) << nameOf(way);
    EXPECT_EQ(entriesOf(*marked.instance), marked.built) << nameOf(way);
    EXPECT_FALSE(marked.instance->text.partitionOrder) << nameOf(way);
    EXPECT_EQ(marked.instance->masks[1], 0x0001) << nameOf(way);
    EXPECT_EQ(marked.instance->masks[32049], 0x0001) << nameOf(way);
  }
}

// The sort before the first word through the stop checks the guard; the
// pass then tells that the stack ran out. Without such a word nothing is
// sorted and the guard is never asked.
TEST(MarkDictionary, TellsWhenTheSortBeforeAWordThroughTheStopRunsOutOfStack) {
  std::mt19937 random(5);
  const std::string text = test::randomBytes(random, kMaxTextLength, "ab");
  const StackGuard tiny(1);
  struct Case {
    const char* name;
    std::vector<std::string> dictionary;
    bool exhausted;
  };
  const Case cases[] = {
      {"a word through the stop", {"a", text.substr(kMaxTextLength - 2) + ".", "b"}, true},
      {"no such word", {"a", "b", "ab.abababababababab"}, false},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    const std::string path = dir.write("instance.txt", instanceFile(text, c.dictionary));
    for (const RunSearch search :
         {RunSearch::kIndex, RunSearch::kTwoLetters, RunSearch::kHalving}) {
      test::TextTablesPtr instance = test::newTextTables();
      TextReader reader;
      reader.openForReading(path);
      ASSERT_EQ(loadText(reader, instance->store).status, LoadStatus::kLoaded);
      instance->n = kMaxTextLength;
      const StackGuard guard;
      ASSERT_TRUE(buildPositionIndex(instance->store, instance->n, instance->positionTable(),
                                     instance->text.partitionOrder, guard));
      const DictionaryPass pass = markDictionaryBy(search, reader, instance->text, tiny);
      EXPECT_EQ(pass.stackExhausted, c.exhausted) << c.name;
      EXPECT_EQ(pass.words, 3) << c.name;
    }
  }
}

TEST(MarkDictionary, ReadsTheWordsOfAnEmptyTextAndMarksNothing) {
  test::ScratchDir dir;
  const std::string path = dir.write("instance.txt", instanceFile("", {"a", ".", "  b", "c"}));
  for (const Way way :
       {Way::kChosen, Way::kIndex, Way::kTwoLetters, Way::kHalving, Way::kWordByWord}) {
    const Marked marked = markFile(path, way);
    EXPECT_EQ(marked.counted, 4) << nameOf(way);
    EXPECT_EQ(marked.words, (std::vector<std::string>{"a", ".", "b", "c"})) << nameOf(way);
    const std::array<uint16_t, kTableEntries> unmarked{};
    EXPECT_EQ(marked.instance->masks, unmarked) << nameOf(way);
    EXPECT_EQ(marked.instance->store[kWordPosition], 0) << nameOf(way);
  }
}

// The index's pass looks words up in batches: the words of a last, partly
// filled batch wait until the dictionary ends. Dictionaries of every size up
// to twice a batch, each word found in the text or not.
TEST(MarkDictionary, MarksTheLastWordsOfEveryShortDictionary) {
  const std::string text = "abcabcaabbccbacba";
  const std::vector<std::string> words = {"cab", "b",  "x",   "abc", "cc", "aab", "bac",  "ba",
                                          "ab",  "bb", "cbb", "c",   "a",  "bca", "cba.", "acb"};
  for (std::size_t count = 0; count <= words.size(); ++count) {
    const std::vector<std::string> dictionary(words.begin(), words.begin() + count);
    expectAsWordByWord(text, dictionary, std::to_string(count) + " words");
    // Only the last word occurs: it is the one still waiting at the end.
    std::vector<std::string> lastFound(count, "x");
    if (count > 0) lastFound.back() = words[count - 1];
    expectAsWordByWord(text, lastFound, std::to_string(count) + " words, the last found");
  }
}

// Texts whose run index has a filter (words of a vocabulary, cut at 8) and
// a shorter one that has none, with dictionaries that turn it on and off:
// stretches of absent words (the filter asked and stopping them), then of
// words of the text (it rests), then absent and present ones mixed. Absent
// words are random upper-case letters or pieces of the text with their last
// byte changed, so that words longer than the cut pass through the cut's
// filter words. A last line longer than any word makes the instance file as
// large as a dictionary that pays for a filter.
TEST(MarkDictionary, GivesTheMasksOfWordByWordMarkingThroughTheFilter) {
  std::mt19937 random(59);
  const std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
  for (const int n : {12000, kMaxTextLength - 20, kMaxTextLength}) {
    const std::string text =
        n == 12000 ? test::randomBytes(random, n, letters) : test::vocabularyText(random, n, 2000);
    std::vector<std::string> dictionary;
    const auto absent = [&](int count) {
      for (int w = 0; w < count; ++w) {
        const int length = std::uniform_int_distribution<int>(5, kMaxWordLength)(random);
        if (w % 2 == 0) {
          dictionary.push_back(test::randomBytes(random, length, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
          continue;
        }
        const int start = std::uniform_int_distribution<int>(0, n - length)(random);
        std::string word = text.substr(static_cast<std::size_t>(start), length);
        word.back() = '\x01';
        dictionary.push_back(word);
      }
    };
    const auto present = [&](int count) {
      for (const std::string& word : randomDictionary(random, text, letters, count)) {
        dictionary.push_back(word);
      }
    };
    absent(3000);
    present(12000);
    absent(5000);
    present(3000);
    std::shuffle(dictionary.end() - 3000, dictionary.end(), random);
    dictionary.push_back(std::string(static_cast<std::size_t>(40 * kMaxWordLength * n), 'z'));
    expectAsWordByWord(text, dictionary, "n = " + std::to_string(n));
  }
}

// Dictionaries whose first lines hold words of 5, 10 and 15 bytes only, so
// that the index leaves the other lengths out and searches their words by
// halving; then enough words of 7 bytes to have that table built in the
// middle of the pass, and words of 3 bytes too few for it. With a last line
// as long as makes the filter pay, the table of 7 bytes is built after the
// others, fills its filter words then, and the filter is asked for the words
// of 7 bytes behind; without it, no filter.
TEST(MarkDictionary, GivesTheMasksOfWordByWordMarkingOnTheLengthsItIndexes) {
  std::mt19937 random(71);
  const std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
  for (const bool filtered : {false, true}) {
    const int n = filtered ? kMaxTextLength : 12000;
    const std::string text =
        filtered ? test::vocabularyText(random, n, 2000) : test::randomBytes(random, n, letters);
    std::vector<std::string> dictionary;
    const auto absent = [&](int count, int length) {
      for (int w = 0; w < count; ++w) {
        dictionary.push_back(test::randomBytes(random, length, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
      }
    };
    const auto present = [&](int count, int length) {
      for (int w = 0; w < count; ++w) {
        const int start = std::uniform_int_distribution<int>(0, n - length)(random);
        dictionary.push_back(text.substr(static_cast<std::size_t>(start), length));
      }
    };
    for (const int length : {5, 10, 15}) absent(1200, length);
    std::shuffle(dictionary.begin(), dictionary.end(), random);
    // Among absent words, so that the filter is asked when the table of 7
    // bytes has just been built.
    for (const int length : {5, 10, 15}) absent(1500, length);
    present(1500, 7);
    std::shuffle(dictionary.end() - 6000, dictionary.end(), random);
    for (const int length : {5, 10, 15}) present(1000, length);
    absent(1000, 7);
    present(100, 3);
    dictionary.push_back(text.substr(static_cast<std::size_t>(n - 4)) + ".");
    std::shuffle(dictionary.end() - 4101, dictionary.end(), random);
    if (filtered) {
      dictionary.push_back(std::string(static_cast<std::size_t>(40 * kMaxWordLength * n), 'z'));
    }
    expectAsWordByWord(text, dictionary, filtered ? "with the filter" : "without a filter");
  }
}

// The pass's state is reused: a later pass on another text is not disturbed
// by an earlier one.
TEST(MarkDictionary, StartsAfreshForEachInstance) {
  std::mt19937 random(17);
  const std::string first = test::randomBytes(random, 5000, "abc");
  expectAsWordByWord(first, randomDictionary(random, first, "abc", 500), "first");
  const std::string second = test::randomBytes(random, 300, "ab");
  expectAsWordByWord(second, randomDictionary(random, second, "ab", 500), "second");
  // The words' codes of the second text are not the third's.
  const std::string third = test::randomBytes(random, 2000, "ab");
  expectAsWordByWord(third, randomDictionary(random, third, "abc", 50), "third");
}

// The index where it pays for its build (from 6 bytes of instance file a
// run of the text), the words' codes in its place on a text of two letters
// at most (from 1 byte a run), the halving searches for a dictionary too
// small for either; the index or the codes whatever the runs for a large
// file or one of unknown size.
TEST(ChooseRunSearch, TakesTheCodesWhereTheyPayOnATextOfTwoLetters) {
  struct Case {
    const char* name;
    std::string text;
    // The file's size: `bytes`, plus `perRun` bytes a run of the text.
    long long bytes;
    long long perRun;
    RunSearch search;
  };
  std::mt19937 random(8);
  const std::string ab = test::randomBytes(random, 3000, "ab");
  const std::string abc = test::randomBytes(random, 3000, "abc");
  const std::string a(3000, 'a');
  const Case cases[] = {
      {"two letters, a byte a run and one more", ab, 1, 1, RunSearch::kTwoLetters},
      {"two letters, a byte a run", ab, 0, 1, RunSearch::kHalving},
      {"one letter, a byte a run and one more", a, 1, 1, RunSearch::kTwoLetters},
      {"one letter, a byte a run", a, 0, 1, RunSearch::kHalving},
      {"two letters, a large file", ab, 10'000'000, 0, RunSearch::kTwoLetters},
      {"two letters, a pipe", ab, -1, 0, RunSearch::kTwoLetters},
      {"three letters, 6 bytes a run and one more", abc, 1, 6, RunSearch::kIndex},
      {"three letters, 6 bytes a run", abc, 0, 6, RunSearch::kHalving},
      {"three letters, a large file", abc, 10'000'000, 0, RunSearch::kIndex},
      {"a \".\" among two", test::randomBytes(random, 3000, "a."), 10'000'000, 0,
       RunSearch::kIndex},
  };
  for (const Case& c : cases) {
    const test::TextTablesPtr tables = test::makeText(c.text);
    ASSERT_TRUE(test::buildIndex(*tables));
    const long runs = estimateRuns(tables->store, tables->positionTable(), tables->n);
    const long long bytes = c.bytes + c.perRun * runs;
    EXPECT_EQ(chooseRunSearch(bytes, tables->store, tables->positionTable(), tables->n), c.search)
        << c.name << " (" << runs << " runs)";
  }
}

}  // namespace
}  // namespace segcheck
