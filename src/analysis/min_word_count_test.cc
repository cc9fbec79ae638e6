#include "analysis/min_word_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/occurrence_marking.h"
#include "support/text_tables.h"

namespace segcheck {
namespace {

using test::makeText;

// The text indexed, the dictionary marked and the counts computed.
test::TextTablesPtr countFor(std::string_view text, const std::vector<std::string>& dictionary) {
  auto instance = makeText(text);
  EXPECT_TRUE(test::buildIndex(*instance));
  for (const std::string& word : dictionary) {
    markOccurrences(instance->store, instance->n, instance->positionTable(),
                    instance->occurrenceMasks(), word);
  }
  countMinimalWords(instance->n, instance->occurrenceMasks(), instance->minWordCounts());
  return instance;
}

constexpr uint16_t X = kUnreachable;

TEST(CountMinimalWords, FillsTheCountsOfSmallInstances) {
  const std::string sixteen = "abcdefghijklmnop";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> dictionary;
    std::vector<uint16_t> counts;  // entries 1 to n+1
  };
  const Case cases[] = {
      {"empty text", "", {"a"}, {0}},
      {"overlapping words", "abc", {"a", "b", "c", "ab", "bc"}, {0, 1, 1, 2}},
      {"repeated letter", "aaaa", {"a", "aa"}, {0, 1, 1, 2, 2}},
      {"first letter uncovered", "xab", {"ab", "b"}, {0, X, X, X}},
      {"longest word at the end",
       "x" + sixteen,
       {"x", sixteen},
       {0, 1, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, 2}},
  };
  for (const Case& c : cases) {
    auto instance = countFor(c.text, c.dictionary);
    const int n = instance->n;
    const std::vector<uint16_t> counts(instance->counts.begin() + 1,
                                       instance->counts.begin() + n + 2);
    EXPECT_EQ(counts, c.counts) << c.name;
  }
}

TEST(CountMinimalWords, SetsTheWorkingEntriesAndLeavesTheRest) {
  auto instance = countFor("ab", {"a", "b."});
  const int n = instance->n;
  EXPECT_EQ(instance->counts[0], 0);
  // b. runs onto the full stop: it feeds entry n+2 only.
  EXPECT_EQ(instance->counts[n + 1], X);
  EXPECT_EQ(instance->counts[n + 2], 2);
  for (int p = n + 3; p <= n + 20; ++p) EXPECT_EQ(instance->counts[p], X) << "entry " << p;
  EXPECT_EQ(instance->counts[n + 21], 0);
}

// The least number of words spelling text[0..p) for each p, by trying every
// word at every end.
std::vector<uint16_t> plainCounts(const std::string& text,
                                  const std::vector<std::string>& dictionary) {
  std::vector<uint16_t> best(text.size() + 1, kUnreachable);
  best[0] = 0;
  for (std::size_t end = 1; end <= text.size(); ++end) {
    for (const std::string& word : dictionary) {
      if (word.size() > kMaxWordLength || word.size() > end) continue;
      const std::size_t start = end - word.size();
      if (best[start] == kUnreachable || text.compare(start, word.size(), word) != 0) continue;
      best[end] = std::min<uint16_t>(best[end], best[start] + 1);
    }
  }
  return best;
}

TEST(CountMinimalWords, AgreesWithAPlainDynamicProgramme) {
  std::mt19937 random(5);
  auto randomString = [&](int length) {
    std::string s(length, ' ');
    for (char& c : s) c = "ab"[random() % 2];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    const std::string text = randomString(std::uniform_int_distribution<int>(0, 80)(random));
    std::vector<std::string> dictionary;
    const int words = std::uniform_int_distribution<int>(1, 8)(random);
    for (int w = 0; w < words; ++w) {
      dictionary.push_back(randomString(std::uniform_int_distribution<int>(1, 5)(random)));
    }
    if (round % 3 == 0) dictionary.push_back(randomString(kMaxWordLength + 1));
    auto instance = countFor(text, dictionary);
    const std::vector<uint16_t> counts(instance->counts.begin() + 1,
                                       instance->counts.begin() + text.size() + 2);
    ASSERT_EQ(counts, plainCounts(text, dictionary)) << "round " << round << " text " << text;
  }
}

// The checker's pass and the pass that also notes predecessors (the plain
// loop, word length by word length) give the same table, every entry, on
// masks of every density and on the texts' edge lengths.
TEST(CountMinimalWords, AgreesWithThePassThatNotesPredecessors) {
  std::mt19937 random(17);
  struct Case {
    const char* name;
    int n;
    double density;  // share of the mask bits set
  };
  const Case cases[] = {
      {"no text", 0, 0.5},
      {"one byte", 1, 0.5},
      {"15 bytes", 15, 0.3},
      {"16 bytes", 16, 0.3},
      {"17 bytes", 17, 0.3},
      {"no words", 500, 0.0},
      {"every word", 500, 1.0},
      {"sparse, gaps unreachable", 2000, 0.02},
      {"a few words a position", 5000, 0.25},
      {"longest text, dense", kMaxTextLength, 0.6},
      {"longest text, sparse", kMaxTextLength, 0.05},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> masks(kTableEntries, 0);
    std::bernoulli_distribution bit(c.density);
    for (int p = 1; p <= c.n; ++p) {
      for (int j = 0; j < kMaxWordLength; ++j) masks[p] |= static_cast<uint16_t>(bit(random) << j);
    }
    // Entries outside 2..n+20 hold marks that must stay.
    std::vector<uint16_t> fast(kTableEntries, 7);
    fast[1] = 0;
    std::vector<uint16_t> plain = fast;
    std::vector<int16_t> predecessors(kTableEntries, 0);
    countMinimalWords(static_cast<int16_t>(c.n), OccurrenceMasks(masks.data(), kTableEntries),
                      MinWordCounts(fast.data(), kTableEntries));
    countMinimalWords(static_cast<int16_t>(c.n), OccurrenceMasks(masks.data(), kTableEntries),
                      MinWordCounts(plain.data(), kTableEntries),
                      PredecessorTable(predecessors.data(), kTableEntries));
    EXPECT_EQ(fast, plain) << c.name;
    EXPECT_EQ(fast[c.n + 21], 7) << c.name;
  }
}

}  // namespace
}  // namespace segcheck
