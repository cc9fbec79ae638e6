#include "analysis/two_letter_codes.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/constants.h"
#include "support/search_words.h"
#include "support/text_tables.h"

namespace segcheck {
namespace {

using test::wordOf;

TEST(TwoLetters, TellsTheLettersOfATextOfTwoAtMost) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::pair<char, char>> letters;
  };
  const std::string a31(31, 'a');
  const Case cases[] = {
      {"one byte", "q", std::pair{'q', 'q'}},
      {"one letter over blocks", std::string(40, 'z'), std::pair{'z', 'z'}},
      {"two letters", "abba", std::pair{'a', 'b'}},
      {"the second first", "baaa", std::pair{'b', 'a'}},
      {"the second in the last byte of a block", a31 + "b", std::pair{'a', 'b'}},
      {"the second in a last, short block", a31 + "ab", std::pair{'a', 'b'}},
      {"a third letter", "abc", std::nullopt},
      {"a third beside the second", a31 + "bc", std::nullopt},
      {"a third after many blocks", "ab" + std::string(60, 'a') + "c", std::nullopt},
      {"a third in the last byte", std::string(15, 'b') + "a" + a31 + "c", std::nullopt},
      {"a \".\" among two", "a.a", std::nullopt},
      {"a \".\" alone", "...", std::nullopt},
      {"a zero among two", std::string("a\0a", 3), std::nullopt},
  };
  for (const Case& c : cases) {
    const test::TextTablesPtr tables = test::makeText(c.text);
    const std::optional<TwoLetters> letters = TwoLetters::of(tables->store, tables->n);
    ASSERT_EQ(letters.has_value(), c.letters.has_value()) << c.name;
    if (!letters) continue;
    EXPECT_EQ(letters->first, static_cast<uint8_t>(c.letters->first)) << c.name;
    EXPECT_EQ(letters->second, static_cast<uint8_t>(c.letters->second)) << c.name;
  }
  // Only positions 1..n are the text: a third letter behind it is not.
  const test::TextTablesPtr tables = test::makeText("abab");
  tables->store[5] = 'c';
  EXPECT_TRUE(TwoLetters::of(tables->store, tables->n).has_value());
}

TEST(TwoLetterCodes, NotesTheWordsOfTheLettersOnly) {
  struct Case {
    TwoLetters letters;
    const char* word;
    bool noted;
  };
  const Case cases[] = {
      {{'a', 'b'}, "a", true},
      {{'a', 'b'}, "abba", true},
      {{'a', 'b'}, "bbbbbbbbbbbbbbbb", true},
      {{'a', 'b'}, "abc", false},
      {{'a', 'b'}, "ab.", false},
      {{'a', 'b'}, "A", false},
      {{'a', 'a'}, "aaaa", true},
      {{'a', 'a'}, "ab", false},
  };
  const auto codes = std::make_unique<TwoLetterCodes>();
  for (const Case& c : cases) {
    codes->start(c.letters);
    EXPECT_EQ(codes->note(wordOf(c.word)), c.noted) << c.word;
  }
}

// The starts that noteRuns notes, spread over their runs, mark each noted
// word at every position where the text holds it, and nothing else: not
// where a word runs into the "." behind the text or the word area, which
// here holds the second letter.
TEST(TwoLetterCodes, MarksTheNotedWordsWhereTheTextHoldsThem) {
  std::mt19937 random(41);
  std::vector<std::string> texts;
  for (const int n : {1, 2, 15, 16, 17, 300}) {
    texts.push_back(test::randomBytes(random, n, "ab"));
    texts.push_back(std::string(static_cast<std::size_t>(n), 'a'));
  }
  texts.push_back(test::randomBytes(random, 5000, "xy"));
  texts.push_back(test::randomBytes(random, kMaxTextLength, "ab"));
  texts.push_back(std::string(kMaxTextLength, 'b'));
  for (const std::string& text : texts) {
    const test::TextTablesPtr tables = test::makeText(text);
    ASSERT_TRUE(test::buildIndex(*tables));
    const int n = tables->n;
    auto prefixes = std::make_unique<NeighbourPrefixes>();
    measureNeighbourPrefixes(tables->store, tables->positionTable(), tables->n, *prefixes);
    const std::optional<TwoLetters> letters = TwoLetters::of(tables->store, tables->n);
    ASSERT_TRUE(letters.has_value());
    const std::string both{static_cast<char>(letters->first), static_cast<char>(letters->second)};
    auto codes = std::make_unique<TwoLetterCodes>();
    codes->start(*letters);
    std::set<std::string> noted;
    for (int w = 0; w < 400; ++w) {
      const int length = std::uniform_int_distribution<int>(1, kMaxWordLength)(random);
      const int start = std::uniform_int_distribution<int>(0, n - 1)(random);
      // Pieces of the text, cut short at its end, and random words.
      const std::string word =
          w % 2 ? text.substr(start, length) : test::randomBytes(random, length, both);
      ASSERT_TRUE(codes->note(wordOf(word)));
      noted.insert(word);
    }
    for (int k = 0; k < kMaxWordLength; ++k) tables->store[kWordPosition + k] = letters->second;
    auto starts = std::make_unique<RunStarts>();
    codes->noteRuns(tables->store, tables->positionTable(), tables->n, *prefixes, *starts);
    spreadRunStarts(tables->n, tables->positionTable(), *prefixes, *starts,
                    tables->occurrenceMasks());
    for (int p = 1; p <= n; ++p) {
      uint16_t expected = 0;
      for (int length = 1; length <= kMaxWordLength && p + length - 1 <= n; ++length) {
        if (noted.count(text.substr(p - 1, length)) != 0) expected |= 1u << (length - 1);
      }
      ASSERT_EQ(tables->masks[p], expected) << "n = " << n << ", position " << p;
    }
  }
}

}  // namespace
}  // namespace segcheck
