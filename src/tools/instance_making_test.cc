#include "tools/instance_making.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/process.h"
#include "tools/analysed_instance.h"

namespace segcheck {
namespace {

struct RefusalCase {
  const char* name;
  std::string text;
  std::string refusal;  // "" : accepted
};

const RefusalCase kRefusalCases[] = {
    {"letters", "thecat", ""},
    {"empty text", "", ""},
    {"tab and bytes above 127 are fine", "a\tb\xff", ""},
    {"32049 bytes", std::string(32049, 'a'), ""},
    {"32050 bytes", std::string(32050, 'a'),
     "the text holds 32050 bytes (32050 letters) after clean-up; segcheck takes at most 32049 "
     "bytes, and a UTF-8 letter may take 2 bytes or more: cut it with --max-bytes 32049"},
    {"space", "ab c",
     "a space at byte 3 of the text (after clean-up): an answer separates its words with "
     "spaces, so no answer can spell it (--letters-only drops spaces)"},
    {"full stop, the first fault named", "a.b c",
     "a '.' at byte 2 of the text (after clean-up): an answer ends at its '.', so no answer can "
     "spell it (--letters-only drops it)"},
    {"CR", "a\rb",
     "a line-end byte at byte 2 of the text (after clean-up): the text must be one line"},
    {"LF", "a\nb",
     "a line-end byte at byte 2 of the text (after clean-up): the text must be one line"},
    {"byte 26", "ab\x1a",
     "the byte 26 at byte 3 of the text (after clean-up): segcheck reads it as the end of the "
     "file"},
};

TEST(RefuseTextTest, WhatNoAnswerCanSpell) {
  for (const RefusalCase& c : kRefusalCases) {
    EXPECT_EQ(refuseText(c.text), c.refusal) << c.name;
  }
}

TEST(InstanceBytesTest, TextLineThenWordsAllWithCrLf) {
  std::vector<ShortWord> words(2);
  words[0].bytes[0] = 'a';
  words[0].length = 1;
  const std::string sixteen = "abcdefghijklmnop";
  std::copy(sixteen.begin(), sixteen.end(), words[1].bytes.begin());
  words[1].length = 16;
  EXPECT_EQ(instanceBytes("ab", words), "ab.\r\na\r\nabcdefghijklmnop\r\n");
  EXPECT_EQ(instanceBytes("", {}), ".\r\n");
}

// A random word list over every byte value: short lines, most bytes blanks,
// letters, LF and CR, now and then any byte at all.
std::string randomList(std::mt19937& random) {
  static constexpr char kCommon[] = "\0\x01\x0b\t \r\n\n\x1a.ab";
  const std::string common(kCommon, sizeof kCommon - 1);
  std::string list;
  const int bytes = std::uniform_int_distribution<int>(0, 400)(random);
  for (int k = 0; k < bytes; ++k) {
    if (random() % 4 == 0) {
      list += static_cast<char>(random() % 256);
    } else {
      list += common[random() % common.size()];
    }
  }
  return list;
}

// What segmake keeps is what segcheck reads back from the instance made of
// it, word for word, whatever bytes the lists hold.
TEST(MadeInstanceProperty, KeptWordsAreTheCheckersDictionary) {
  std::mt19937 random(20);
  test::ScratchDir dir;
  for (int round = 0; round < 300; ++round) {
    WordCollection collection;
    const WordListOptions options = {.hunspell = round % 5 == 0};
    readWordList("a.dic", "1\n" + randomList(random), options, collection);
    readWordList("b.txt", randomList(random), {}, collection);
    dropRepeatedWords(collection);
    std::vector<std::string> kept;
    for (const ShortWord& word : collection.words) kept.emplace_back(word.view());

    const std::string path = dir.write("made.in", instanceBytes("ab", collection.words));
    AnalysedInstancePtr instance;
    ASSERT_FALSE(newAnalysedInstance(instance));
    std::vector<std::string> read;
    ASSERT_FALSE(analyseInstanceFile(path, *instance,
                                     [&](std::string_view word) { read.emplace_back(word); }));
    ASSERT_EQ(read, kept) << "round " << round;
    EXPECT_EQ(instance->dictionaryWords, static_cast<long>(kept.size()));
  }
}

}  // namespace
}  // namespace segcheck
