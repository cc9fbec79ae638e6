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

TEST(ReadDictionaryWord, ReportsTheEndWhenTheReaderFailed) {
  TextReader reader;  // never opened
  std::string_view word = "unchanged";
  EXPECT_FALSE(readDictionaryWord(reader, word));
  EXPECT_EQ(reader.errorCode(), kNotOpenForReading);
  EXPECT_EQ(word, "unchanged");
}

}  // namespace
}  // namespace segcheck
