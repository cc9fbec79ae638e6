#include "analysis/instance_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/process.h"
#include "textio/exit_codes.h"
#include "textio/text_reader.h"

namespace segcheck {
namespace {

struct Reading {
  TextLoad load;
  std::vector<std::string> words;
  uint16_t errorCode = 0;
};

// Loads the text of an instance file and reads its whole dictionary.
Reading readInstance(const std::string& bytes, TextStore& store) {
  const test::ScratchDir dir;
  auto reader = std::make_unique<TextReader>();
  reader->openForReading(dir.write("in.txt", bytes));
  EXPECT_EQ(reader->errorCode(), 0);
  Reading reading;
  reading.load = loadText(*reader, store);
  if (reading.load.status == LoadStatus::kLoaded) {
    std::string_view word;
    while (readDictionaryWord(*reader, word)) reading.words.emplace_back(word);
  }
  reading.errorCode = reader->errorCode();
  return reading;
}

bool zerosFrom(const TextStore& store, int first) {
  return std::all_of(store.bytes.begin() + first, store.bytes.end(),
                     [](uint8_t b) { return b == 0; });
}

// The text at 1..n, "." at n+1 and nothing else in the store.
void expectStoredText(const TextStore& store, const std::string& text, const char* name) {
  const int n = static_cast<int>(text.size());
  EXPECT_EQ(store[0], 0) << name;
  EXPECT_EQ(std::string(store.at(1), store.at(n + 1)), text) << name;
  EXPECT_EQ(store[n + 1], '.') << name;
  EXPECT_TRUE(zerosFrom(store, n + 2)) << name;
}

TEST(LoadText, LoadsWellFormedAndOddTextLines) {
  const std::string letters300(300, 'q');
  const std::string letters509(509, 'r');
  const std::string longest(kMaxTextLength, 's');
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"plain text", "abc.\r\nab\r\n", "abc", {"ab"}},
      {"only the full stop", ".\r\n", "", {}},
      {"text of 300 bytes", letters300 + ".\r\nw\r\n", letters300, {"w"}},
      {"full stop ends the second chunk", letters509 + ".\r\nw\r\n", letters509, {"w"}},
      {"inner full stop", "ab.cd.\r\n", "ab.cd", {}},
      {"full stop as 255th byte",
       std::string(254, 't') + ".more\r\nw\r\n",
       std::string(254, 't'),
       {"w"}},
      // The rest of line 1 goes with its line end, however long, and up to a
      // 26 at the most.
      {"rest of line 1 longer than a chunk",
       std::string(254, 't') + "." + std::string(300, 'r') + "\r\nw\r\n",
       std::string(254, 't'),
       {"w"}},
      {"rest of line 1 across read-ahead blocks",
       std::string(254, 't') + "." + std::string(TextReader::kBlockSize + 100, 'r') + "\r\nw\r\n",
       std::string(254, 't'),
       {"w"}},
      {"26 in the rest of line 1",
       std::string(254, 't') + ".r\x1a\r\nw\r\n",
       std::string(254, 't'),
       {}},
      {"full stop alone in the second chunk",
       std::string(255, 'u') + ".\r\n",
       std::string(255, 'u'),
       {}},
      {"full stop as last byte of the file", "abc.", "abc", {}},
      {"lines ended by LF alone, a chunk ending in a full stop", "abc.\nxy.", "abc.\nxy", {}},
      {"control bytes and bytes above 127",
       std::string("a\0\t\xff\n.\r\n", 8),
       std::string("a\0\t\xff\n", 5),
       {}},
      {"longest text", longest + ".\r\nw\r\n", longest, {"w"}},
  };
  for (const Case& c : cases) {
    auto store = std::make_unique<TextStore>();
    const Reading reading = readInstance(c.bytes, *store);
    ASSERT_EQ(reading.load.status, LoadStatus::kLoaded) << c.name;
    EXPECT_EQ(reading.load.textLength, static_cast<int>(c.text.size())) << c.name;
    expectStoredText(*store, c.text, c.name);
    EXPECT_EQ(reading.words, c.words) << c.name;
    EXPECT_EQ(reading.errorCode, 0) << c.name;
  }
}

TEST(LoadText, RefusesALineWithoutClosingFullStop) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"file beginning with a line end", "\r\nabc.\r\n"},
      {"no full stop", "abc\r\nab\r\n"},
      {"blank behind the full stop", "abc. \r\n"},
      {"text over two lines", "ab\r\nc.\r\n"},
      {"lines ended by LF alone", "abc.\nab\ncd\n"},
      {"26 inside the text", "abc\x1a.\r\n"},
      {"full chunk and no full stop", std::string(255, 'u') + "\r\n.\r\n"},
  };
  for (const Case& c : cases) {
    auto store = std::make_unique<TextStore>();
    const Reading reading = readInstance(c.bytes, *store);
    EXPECT_EQ(reading.load.status, LoadStatus::kNoClosingStop) << c.name;
    EXPECT_EQ(reading.load.textLength, 0) << c.name;
    EXPECT_EQ(reading.errorCode, 0) << c.name;
  }
}

TEST(LoadText, RefusesATooLongTextBeforeStoringBeyondTheTextArea) {
  const std::string bytes = std::string(kTextCapacity, 'v') + ".\r\n";
  auto store = std::make_unique<TextStore>();
  const Reading reading = readInstance(bytes, *store);
  EXPECT_EQ(reading.load.status, LoadStatus::kTextTooLong);
  EXPECT_EQ(reading.load.textLength, 0);
  EXPECT_TRUE(zerosFrom(*store, kTextCapacity + 1));
}

TEST(LoadText, ReportsAReaderFailure) {
  auto store = std::make_unique<TextStore>();
  TextReader reader;  // never opened
  EXPECT_EQ(loadText(reader, *store).status, LoadStatus::kReadFailed);
  EXPECT_EQ(reader.errorCode(), kNotOpenForReading);
  EXPECT_TRUE(zerosFrom(*store, 0));
}

TEST(ReadDictionaryWord, TakesTheRestOfEachLineAfterBlanks) {
  const std::string line300 = std::string(255, 'w') + std::string(45, 'z');
  struct Case {
    const char* name;
    std::string dictionary;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"leading and trailing blanks, empty lines",
       "  abc\r\n\r\nabc\r\nx y\r\nabc  \r\n",
       {"abc", "abc", "x y", "abc  "}},
      {"word line of 300 bytes", line300 + "\r\nnext\r\n", {std::string(255, 'w'), "next"}},
      {"lines of blanks alone", " \t \r\n\t\r\nk\r\n \r\n", {"k"}},
      {"lines ended by LF alone", "ab\ncd\n", {"ab\ncd\n"}},
      {"26 ends the dictionary", "ab\x1a\r\ncd\r\n", {"ab"}},
      {"letters case kept", "Abc\r\nabc", {"Abc", "abc"}},
  };
  for (const Case& c : cases) {
    auto store = std::make_unique<TextStore>();
    const Reading reading = readInstance("t.\r\n" + c.dictionary, *store);
    ASSERT_EQ(reading.load.status, LoadStatus::kLoaded) << c.name;
    EXPECT_EQ(reading.words, c.words) << c.name;
    EXPECT_EQ(reading.errorCode, 0) << c.name;
  }
}

// The run of short words and the word-by-word reading deliver the same
// words, on dictionaries that cross the reader's blocks with every kind of
// line end and stop.
TEST(ReadDictionaryWords, DeliversTheWordsOfReadDictionaryWord) {
  std::mt19937 random(4242);
  const std::string alphabet("\r\r\r\n\n\x1a \t\0", 9);
  for (int round = 0; round < 4; ++round) {
    std::string bytes = "t.\r\n";
    while (bytes.size() < 3 * TextReader::kBlockSize) {
      const int length = static_cast<int>(random() % 24);
      for (int k = 0; k < length; ++k) bytes += static_cast<char>('a' + random() % 26);
      bytes += random() % 6 != 0 ? std::string("\r\n") : std::string(1, alphabet[random() % 9]);
    }
    // A 26 ends the dictionary: the first rounds meet one at a random place,
    // the last one only near its end.
    if (round == 3) {
      std::replace(bytes.begin(), bytes.end(), '\x1a', '\r');
      bytes += "ab\x1a\r\ncd\r\n";
    }
    auto store = std::make_unique<TextStore>();
    const Reading oneByOne = readInstance(bytes, *store);
    ASSERT_EQ(oneByOne.load.status, LoadStatus::kLoaded);

    const test::ScratchDir dir;
    auto reader = std::make_unique<TextReader>();
    reader->openForReading(dir.write("in.txt", bytes));
    auto runStore = std::make_unique<TextStore>();
    ASSERT_EQ(loadText(*reader, *runStore).status, LoadStatus::kLoaded);
    std::vector<std::string> words;
    readDictionaryWords(*reader, [&words](std::string_view word) { words.emplace_back(word); });
    EXPECT_EQ(reader->errorCode(), 0) << "round " << round;
    ASSERT_EQ(words.size(), oneByOne.words.size()) << "round " << round;
    EXPECT_EQ(words, oneByOne.words) << "round " << round;
    if (round == 3) {
      EXPECT_GT(words.size(), 10000u);
    }
  }
}

// The dictionary's words by their rules alone, one byte at a time over the
// bytes behind line 1: blanks (bytes up to 32 but 26) and empty lines
// before a word skipped; the word the rest of its line up to the CR, at most
// 255 bytes, trailing blanks kept; the rest of the line dropped through its
// CR and one LF directly behind it; a 26 or the end of the data ends it all.
std::vector<std::string> wordsByTheRules(const std::string& dictionary) {
  const auto byteAt = [&dictionary](std::size_t at) {
    return static_cast<uint8_t>(dictionary[at]);
  };
  const std::size_t size = dictionary.size();
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    while (at < size && byteAt(at) <= 32 && byteAt(at) != kEofMark) ++at;
    if (at == size || byteAt(at) == kEofMark) return words;
    std::string word;
    while (at < size && byteAt(at) != '\r' && byteAt(at) != kEofMark &&
           word.size() < static_cast<std::size_t>(kChunkLength)) {
      word += dictionary[at++];
    }
    words.push_back(word);
    while (at < size && byteAt(at) != '\r' && byteAt(at) != kEofMark) ++at;
    if (at < size && byteAt(at) == '\r') {
      ++at;
      if (at < size && byteAt(at) == '\n') ++at;
    }
  }
}

// One random dictionary line, mostly a short word and CR LF as in a real
// dictionary, else any of the oddities the rules must bear: blanks before
// and inside and behind the word, empty and blank lines, a CR alone or
// followed by another blank, LF alone, CR CR LF, a 26, lines about the
// reader's 16- and 64-byte steps long, and lines beyond a chunk.
std::string randomLine(std::mt19937& random, bool with26) {
  const auto letters = [&random](std::size_t count) {
    std::string bytes;
    for (std::size_t k = 0; k < count; ++k) bytes += static_cast<char>('a' + random() % 3);
    if (count > 0 && random() % 8 == 0) bytes[random() % count] = "\xff\x80!~"[random() % 4];
    return bytes;
  };
  std::string line;
  switch (random() % 16) {
    case 0:
      line =
          std::string(1 + random() % 3, " \t\n\r\x0b\0"[random() % 6]) + letters(1 + random() % 8);
      break;
    case 1:
      line = letters(1 + random() % 5) + std::string(1 + random() % 2, " \t\n\0"[random() % 4]) +
             letters(random() % 5);
      break;
    case 2:
      line = letters(14 + random() % 6);
      break;
    case 3:
      line = letters(58 + random() % 10);
      break;
    case 4:
      line = letters(random() % 8 == 0 ? 250 + random() % 10 : 256 + random() % 300);
      break;
    case 5:
      line = "";
      break;
    default:
      line = letters(1 + random() % 12);
      break;
  }
  switch (random() % 32) {
    case 0:
      return line + "\r";
    case 1:
      return line + "\r\r";
    case 2:
      return line + "\r\t";
    case 3:
      return line + "\n";
    case 4:
      return line + "\r\r\n";
    case 5:
      return line + "\r\n\r\n";
    case 6:
      return line + " \r\n";
    case 7:
      return with26 ? line + "\x1a" : line + "\r\n";
    default:
      return line + "\r\n";
  }
}

// The runs of short words deliver exactly the words of the rules, on
// random dictionaries of three blocks and more, with lines that end on and
// about each block boundary and files that end without a line end.
TEST(ReadDictionaryWords, DeliversTheWordsOfTheRulesOnRandomFiles) {
  std::mt19937 random(2026);
  const std::size_t block = TextReader::kBlockSize;
  std::size_t delivered = 0;
  for (int round = 0; round < 24; ++round) {
    // Some rounds meet a 26 wherever it falls, the others run to their end.
    const bool with26 = round % 4 == 3;
    std::string dictionary;
    // The word that ends at each of the first block boundaries, one to 20
    // bytes long, has its CR at a chosen place about it: the file's line 1
    // ("t." CR LF) lies before the dictionary.
    const std::size_t crOffset = static_cast<std::size_t>(round % 7);
    for (std::size_t boundary = block; boundary <= 3 * block; boundary += block) {
      const std::size_t crAt = boundary + crOffset - 3 - 4;
      const std::size_t length = 1 + random() % 20;
      while (dictionary.size() + 600 < crAt) dictionary += randomLine(random, with26);
      while (dictionary.size() + 4 <= crAt - length) dictionary += "ab\r\n";
      dictionary += std::string(crAt - dictionary.size(), 'w') + "\r\n";
    }
    for (int k = random() % 40; k > 0; --k) dictionary += randomLine(random, with26);
    // The last line, without a line end or with a part of one.
    dictionary +=
        std::string(random() % 5, 'e') + std::string("\0\r \n", 4).substr(0, random() % 5);

    const std::string bytes = "t.\r\n" + dictionary;
    const std::vector<std::string> expected = wordsByTheRules(dictionary);
    const test::ScratchDir dir;
    auto reader = std::make_unique<TextReader>();
    reader->openForReading(dir.write("in.txt", bytes));
    auto store = std::make_unique<TextStore>();
    ASSERT_EQ(loadText(*reader, *store).status, LoadStatus::kLoaded);
    std::vector<std::string> words;
    readDictionaryWords(*reader, [&words](std::string_view word) { words.emplace_back(word); });
    EXPECT_EQ(reader->errorCode(), 0) << "round " << round;
    ASSERT_EQ(words.size(), expected.size()) << "round " << round;
    for (std::size_t k = 0; k < words.size(); ++k) {
      ASSERT_EQ(words[k], expected[k]) << "round " << round << " word " << k;
    }
    delivered += words.size();
  }
  EXPECT_GT(delivered, 50000u);
}

TEST(ReadDictionaryWord, ReportsTheEndWhenTheReaderFailed) {
  TextReader reader;  // never opened
  std::string_view word = "unchanged";
  EXPECT_FALSE(readDictionaryWord(reader, word));
  EXPECT_EQ(reader.errorCode(), kNotOpenForReading);
  EXPECT_EQ(word, "unchanged");
}

}  // namespace
}  // namespace segcheck
