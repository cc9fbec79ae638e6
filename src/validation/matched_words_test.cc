#include "validation/matched_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/text_tables.h"
#include "textio/text_reader.h"

namespace segcheck {
namespace {

// A text with the dictionary words' bits set wherever the store holds them.
test::TextTablesPtr textWithWords(const std::string& text, const std::vector<std::string>& words) {
  test::TextTablesPtr tables = test::makeText(text);
  for (const std::string& word : words) {
    for (const int16_t p : test::scanOccurrences(*tables, word)) {
      tables->masks[p] |= static_cast<uint16_t>(1u << (word.size() - 1));
    }
  }
  return tables;
}

struct Taken {
  std::size_t consumed = 0;  // bytes of the answer
  ScanState state;
};

// takeMatchedWords on an answer whose first `skipped` bytes (at least one)
// were read byte by byte, as the scan reads its first word, leaving `state`.
Taken takeFrom(test::TextTables& tables, const std::string& answer, std::size_t skipped,
               ScanState state) {
  const test::ScratchDir dir;
  TextReader reader;
  reader.openForReading(dir.write("answer.txt", answer));
  for (std::size_t k = 0; k < skipped; ++k) reader.readChar();
  EXPECT_EQ(reader.errorCode(), 0);
  const std::size_t ahead = reader.readAhead().size();
  const AnswerContext context{tables.store, tables.n, OccurrenceMasks(tables.masks),
                              MinWordCounts(tables.counts)};
  takeMatchedWords(reader, context, state);
  EXPECT_EQ(reader.errorCode(), 0);
  return Taken{ahead - reader.readAhead().size(), state};
}

// 16 bytes behind an answer's ".", none of them a space, so that its last
// words lie within the 16 bytes read ahead that a word is compared in.
const std::string kTail = "\r\n0123456789abcdef";

TEST(TakeMatchedWords, TakesThePlainWordsAndStopsBeforeTheFirstOther) {
  const test::TextTablesPtr tables =
      textWithWords("theabcdefghijklmnocatsatonthematabcdefghijklmnopq",
                    {"the", "abcdefghijklmno", "cat", "sat", "on", "mat", "abcdefghijklmnop", "q"});
  // The first word, "the ", read byte by byte.
  const ScanState afterFirst{4, 4, 1};
  struct Case {
    const char* name;
    std::string rest;  // of the answer, behind "the "
    int words;         // taken, each with its space
    std::size_t bytes;
  };
  const Case cases[] = {
      {"words of 15 and 16 bytes", "abcdefghijklmno cat sat on the mat abcdefghijklmnop q." + kTail,
       7, 52},
      {"a 16-byte word with no space behind it",
       "abcdefghijklmno cat sat on the mat abcdefghijklmnopq." + kTail, 6, 35},
      {"a word that is not the dictionary's", "abcdefghijklmno catsat on the mat." + kTail, 1, 16},
      {"a byte that is not the text's", "abcdefghijklmno cat sit on the mat." + kTail, 2, 20},
      {"two spaces", "abcdefghijklmno cat  sat on the mat." + kTail, 2, 20},
      {"a full stop inside a word", "abcdefghijklmno ca.t sat on the mat." + kTail, 1, 16},
      {"a byte 26 inside a word", "abcdefghijklmno c\x1a" "t sat on the mat." + kTail, 1, 16},
      // The 16 bytes from "cat" on hold the spaces of four words; "mat."
      // lies within the last 16 bytes.
      {"the words behind the last 16 bytes read ahead", "abcdefghijklmno cat sat on the mat.",
       5, 31},
      {"nothing read ahead", "", 0, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Taken taken = takeFrom(*tables, "the " + test.rest, 4, afterFirst);
    EXPECT_EQ(taken.consumed, test.bytes);
    EXPECT_EQ(taken.state.words, 1 + test.words);
    const auto behind = static_cast<int16_t>(4 + test.bytes - test.words);
    EXPECT_EQ(taken.state.position, behind);
    EXPECT_EQ(taken.state.start, behind);
  }
}

TEST(TakeMatchedWords, NeverTakesAWordPastTheText) {
  // Behind the text the store holds its "." and zeros: an answer's word
  // there is never the text's, though its bytes equal the store's and the
  // masks there hold every bit.
  const test::TextTablesPtr tables = textWithWords("abab", {"ab", "a", "b"});
  tables->masks[5] = 0xFFFF;
  struct Case {
    const char* name;
    std::string rest;  // behind "ab "
    int words;         // taken
  };
  const Case cases[] = {
      {"the text's full stop as a word's last byte", "ab. " + kTail, 0},
      {"the full stop and the zeros behind it", std::string("ab .\0\0 ", 7) + kTail, 1},
      {"one word more than the text holds", "ab ab " + kTail, 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Taken taken = takeFrom(*tables, "ab " + test.rest, 3, ScanState{3, 3, 1});
    EXPECT_EQ(taken.state.words, 1 + test.words);
    EXPECT_EQ(taken.state.position, 3 + 2 * test.words);
  }
}

TEST(TakeMatchedWords, DoesNothingInsideAWord) {
  const test::TextTablesPtr tables = textWithWords("thecatsat", {"the", "cat", "sat"});
  // "the ca" read, the scan at the third byte of "cat".
  const Taken taken = takeFrom(*tables, "the cat sat." + kTail, 6, ScanState{6, 4, 1});
  EXPECT_EQ(taken.consumed, 0u);
  EXPECT_EQ(taken.state.position, 6);
  EXPECT_EQ(taken.state.start, 4);
  EXPECT_EQ(taken.state.words, 1);
}

// Random texts and segmentations: behind the first word, every word is
// taken whose 16 bytes from its start and whose space lie within the answer,
// up to the first fault; none from the word with the fault on, nor the last
// word (closed by its "."); of the words between the two, any first ones.
TEST(TakeMatchedWords, TakesEachPlainWordUpToTheFirstFault) {
  std::mt19937 random(20261226);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int letters = 1 + static_cast<int>(random() % 4);
    std::string text(2 + random() % 400, 'a');
    for (char& c : text) c = static_cast<char>('a' + random() % letters);
    // The text cut into words of 1 to 16 bytes (in every third round of 1
    // or 2, many to 16 bytes), each in the dictionary.
    const unsigned longest = round % 3 == 0 ? 2 : 16;
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t length = std::min<std::size_t>(1 + random() % longest, text.size() - at);
      words.push_back(text.substr(at, length));
      at += length;
    }
    if (words.size() < 2) continue;
    const test::TextTablesPtr tables = textWithWords(text, words);
    std::string answer;
    std::vector<std::size_t> starts;
    for (const std::string& word : words) {
      starts.push_back(answer.size());
      answer += word + " ";
    }
    answer.back() = '.';
    // In every other round a fault in one word behind the first: a byte
    // that no text holds, a "." or a 26 anywhere in it, or a space first.
    std::size_t faulty = words.size();
    if (round % 2 == 1) {
      faulty = 1 + random() % (words.size() - 1);
      const char faults[] = {'z', '.', '\x1a', ' '};
      const char fault = faults[random() % 4];
      answer[starts[faulty] + (fault == ' ' ? 0 : random() % words[faulty].size())] = fault;
    }
    std::size_t surely = 1;
    while (surely < faulty && surely + 1 < words.size() &&
           starts[surely] + std::max<std::size_t>(16, words[surely].size() + 1) <= answer.size()) {
      ++surely;
    }
    const std::size_t atMost = std::min(faulty, words.size() - 1);
    const auto first = static_cast<int16_t>(1 + words[0].size());
    const Taken result = takeFrom(*tables, answer, starts[1], ScanState{first, first, 1});
    const auto taken = static_cast<std::size_t>(result.state.words);
    EXPECT_GE(taken, surely);
    EXPECT_LE(taken, atMost);
    if (taken < 1 || taken > atMost) continue;
    EXPECT_EQ(result.consumed, starts[taken] - starts[1]);
    EXPECT_EQ(result.state.position, static_cast<int16_t>(1 + starts[taken] - taken));
  }
}

}  // namespace
}  // namespace segcheck
