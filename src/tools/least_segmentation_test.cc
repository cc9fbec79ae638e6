#include "tools/least_segmentation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/min_word_count.h"
#include "analysis/occurrence_marking.h"
#include "support/text_tables.h"

namespace segcheck {
namespace {

struct Marked {
  test::TextTablesPtr tables;
  std::array<int16_t, kTableEntries> predecessors{};
};

std::unique_ptr<Marked> marked(std::string_view text, const std::vector<std::string>& words) {
  auto result = std::make_unique<Marked>();
  result->tables = test::makeText(text);
  test::TextTables& tables = *result->tables;
  EXPECT_TRUE(test::buildIndex(tables));
  for (const std::string& word : words) {
    markOccurrences(tables.store, tables.n, tables.positionTable(), tables.occurrenceMasks(), word);
  }
  return result;
}

std::string answerFor(std::string_view text, const std::vector<std::string>& words) {
  auto m = marked(text, words);
  test::TextTables& tables = *m->tables;
  countMinimalWordsWithPredecessors(tables.n, tables.occurrenceMasks(), tables.minWordCounts(),
                                    Predecessors(m->predecessors));
  return formatAnswer(tables.store, tables.n, tables.minWordCounts(),
                      Predecessors(m->predecessors));
}

TEST(FormatAnswer, WritesTheRecordedLeastSegmentation) {
  const std::string sixteen = "abcdefghijklmnop";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> words;
    std::string answer;
  };
  const Case cases[] = {
      {"empty text", "", {"a"}, "."},
      {"empty text, empty dictionary", "", {}, "."},
      {"longest last word among equals", "abc", {"a", "b", "c", "ab", "bc"}, "a bc."},
      {"repeated letter", "aaaa", {"a", "aa"}, "aa aa."},
      {"odd repeated letter", "aaaaa", {"a", "aa"}, "a aa aa."},
      {"no segmentation", "xab", {"ab", "b"}, "0"},
      {"empty dictionary", "ab", {}, "0"},
      {"single word", "abc", {"abc", "a", "b", "c"}, "abc."},
      {"longest word at the end", "x" + sixteen, {"x", sixteen}, "x " + sixteen + "."},
      {"word past the text never used", "xab", {"x", "a", "b", "b."}, "x a b."},
      {"case matters", "Aa", {"a", "A", "AA"}, "A a."},
      {"bytes above 127", "\xe9\xff", {"\xff", "\xe9"}, "\xe9 \xff."},
      {"seventeen letters need two words",
       sixteen + "q",
       {sixteen + "q", sixteen, "q"},
       sixteen + " q."},
  };
  for (const Case& c : cases) EXPECT_EQ(answerFor(c.text, c.words), c.answer) << c.name;
}

// The whole counts table, every entry, must be what countMinimalWords leaves.
TEST(CountMinimalWordsWithPredecessors, AgreesWithCountMinimalWords) {
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    const int alphabet = 1 + static_cast<int>(random() % 3);
    const int n = round == 0 ? 0 : static_cast<int>(random() % (round % 50 == 0 ? 3000 : 60));
    std::string text;
    for (int k = 0; k < n; ++k) text += static_cast<char>('a' + random() % alphabet);
    std::vector<std::string> words;
    const int count = static_cast<int>(random() % 12);
    for (int k = 0; k < count; ++k) {
      std::string word;
      const int length = 1 + static_cast<int>(random() % 17);
      for (int j = 0; j < length; ++j) word += static_cast<char>('a' + random() % alphabet);
      if (random() % 5 == 0) word += '.';
      words.push_back(word);
    }
    auto m = marked(text, words);
    test::TextTables& tables = *m->tables;
    std::array<uint16_t, kTableEntries> plain{};
    countMinimalWords(tables.n, tables.occurrenceMasks(), MinWordCounts(plain));
    countMinimalWordsWithPredecessors(tables.n, tables.occurrenceMasks(), tables.minWordCounts(),
                                      Predecessors(m->predecessors));
    ASSERT_EQ(tables.counts, plain) << "text " << text;
    // Each recorded step is a marked word that gives the recorded count.
    for (int p = 2; p <= tables.n + 1; ++p) {
      if (tables.counts[p] == kUnreachable) continue;
      const int from = m->predecessors[p];
      ASSERT_GE(from, 1);
      ASSERT_LT(from, p);
      ASSERT_LE(p - from, kMaxWordLength);
      EXPECT_TRUE((tables.masks[from] >> (p - from - 1)) & 1u) << "entry " << p;
      EXPECT_EQ(tables.counts[from] + 1, tables.counts[p]) << "entry " << p;
    }
  }
}

TEST(FindUnspellableByte, FindsTheFirstSpaceOrFullStop) {
  struct Case {
    const char* name;
    std::string text;
    int position;
  };
  const Case cases[] = {
      {"empty text", "", 0},
      {"letters only", "abc", 0},
      {"space", "ab c", 3},
      {"full stop first", ".ab", 1},
      {"tab is spellable", "a\tb", 0},
      {"both, space first", "a b.c", 2},
  };
  for (const Case& c : cases) {
    auto tables = test::makeText(c.text);
    EXPECT_EQ(findUnspellableByte(tables->store, tables->n), c.position) << c.name;
  }
}

TEST(CountMinimalWordsWithPredecessors, LeavesEverythingForAnImpossibleLength) {
  auto m = marked("ab", {"a", "b"});
  test::TextTables& tables = *m->tables;
  countMinimalWordsWithPredecessors(-1, tables.occurrenceMasks(), tables.minWordCounts(),
                                    Predecessors(m->predecessors));
  countMinimalWordsWithPredecessors(kMaxTextLength + 1, tables.occurrenceMasks(),
                                    tables.minWordCounts(), Predecessors(m->predecessors));
  const std::array<uint16_t, kTableEntries> zeros{};
  const std::array<int16_t, kTableEntries> noSteps{};
  EXPECT_EQ(tables.counts, zeros);
  EXPECT_EQ(m->predecessors, noSteps);
}

}  // namespace
}  // namespace segcheck
