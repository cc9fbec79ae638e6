// Hostile and extreme inputs, end to end: answers of 2 GiB and of random
// bytes, answers with one byte changed, a 50 MB dictionary, raw bytes 0 and
// above 127, texts at and past the text area's end, a first line of 1 MB.
// Each run must give the right verdict or stop. The big files are made in
// the scratch directory by the test (sparse where they can be); the time
// and memory such runs take are measured by tests/hostile/measure
// (doc/building.md), not here.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/checker_case.h"
#include "support/checker_texts.h"
#include "textio/byte_display.h"

namespace segcheck::test {
namespace {

std::string wrongByte(char answer, char text) {
  return fail(std::string("Caracter incorect : \"") + answer + "\" in loc de \"" + text + "\"");
}
const std::string k16 = "aaaaaaaaaaaaaaaa";
constexpr long long kTwoGiB = 2LL << 30;
constexpr int kLongestText = 32049;

// Writes `head` at the start of {dir}/name and extends the file to `size`
// bytes with a hole, so that the rest reads as bytes 0 and takes no space.
void writeSparse(const std::string& path, const std::string& head, long long size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(stream.good()) << path;
}

// Bytes that no text of these tests holds at the place they are read, and
// that are neither a space nor a full stop.
std::string hostileBytes(std::size_t count, unsigned seed) {
  static const std::string kPool = [] {
    std::string pool = {'\0', '\x1a', '\r', '\n'};
    for (int b = 0x80; b <= 0xFF; ++b) pool += static_cast<char>(b);
    return pool;
  }();
  std::mt19937 random(seed);
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += kPool[random() % kPool.size()];
  return bytes;
}

// A text of 32,049 letters a with the words a and a 16-letter word: the least
// count is 2004 (2003 long words and one a).
const std::string kLongestSame = lines({std::string(kLongestText, 'a') + ".", "a", k16});
std::string longestLeastAnswer() {
  std::string answer;
  for (int i = 0; i < kLongestText / 16; ++i) answer += k16 + " ";
  return answer + "a.";
}

// 32,049 letters a and b at random, with the words a and b only: the least
// count is the number of letters.
std::string randomLetters(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::string text;
  for (int i = 0; i < count; ++i) text += (random() & 1) ? 'a' : 'b';
  return text;
}
const std::string kRandomText = randomLetters(kLongestText, 7);
std::string spacedOut(const std::string& text) {
  std::string answer;
  for (char c : text) answer += std::string(1, c) + " ";
  answer.back() = '.';
  return answer;
}

// Dictionary lines of 50 MB, almost all of them noise that occurs nowhere in
// the text "abcabc...": words over x, y, z and bytes above 127, of every
// length from 1 to 300 (cut to 255, never found beyond 16), some beginning
// like text words; then the words that spell the text.
std::string fiftyMegabyteInstance(const std::string& text) {
  std::string instance = text + ".\r\n";
  std::mt19937 random(11);
  const std::string noise = "xyz\x80\xff";
  const std::string prefixes[] = {"", "a", "ab", "abc", "bca"};
  while (instance.size() < 50u << 20) {
    std::string word = prefixes[random() % 5];
    const int length = 1 + static_cast<int>(random() % 300);
    while (static_cast<int>(word.size()) < length) word += noise[random() % noise.size()];
    instance += word + "\r\n";
  }
  return instance + lines({"abc", "ab", "c"});
}
std::string repeated(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}
const std::string kAbcText = repeated("abc", 3000);
std::string abcWords(int times) {
  return repeated("abc ", times - 1) + "abc.";
}

const std::vector<CheckerCase> kHostileCases = {
    {.name = "answer of 2 GiB of bytes 0",
     .instance = kAbc,
     .answer = std::nullopt,
     .standardError =
         rejected("the answer has \"\\x00\" where the text has \"a\"; at answer byte 1 "
                  "(word 1), text byte 1: |a|bc."),
     .verdict = wrongByte('\0', 'a'),
     .prepare = [](const std::string& dir) { writeSparse(dir + "/ans.txt", "", kTwoGiB); }},
    {.name = "accepted answer followed by 2 GiB",
     .instance = kAbc,
     .answer = std::nullopt,
     .verdict = kOk,
     .prepare = [](const std::string& dir) { writeSparse(dir + "/ans.txt", "a bc.", kTwoGiB); }},
    {.name = "answer running into 2 GiB of bytes 0",
     .instance = kAbc,
     .answer = std::nullopt,
     .standardError =
         rejected("the answer goes on with \"\\x00\" where the text has ended (its "
                  "closing \".\" was expected); at answer byte 5 (word 2), text byte 4: "
                  "abc|.|"),
     .verdict = wrongByte('\0', '.'),
     .prepare = [](const std::string& dir) { writeSparse(dir + "/ans.txt", "a bc", kTwoGiB); }},
    {.name = "random bytes from the first byte on",
     .instance = kAbc,
     .answer = "\x80" + hostileBytes(4096, 1),
     .standardError =
         rejected("the answer has \"\\x80\" where the text has \"a\"; at answer byte 1 "
                  "(word 1), text byte 1: |a|bc."),
     .verdict = wrongByte('\x80', 'a')},
    {.name = "random bytes after the first word",
     .instance = kAbc,
     .answer = "a \x1a" + hostileBytes(4096, 2),
     // A byte 26 stored in the answer is not its end.
     .standardError =
         rejected("the answer has \"\\x1a\" where the text has \"b\"; at answer byte 3 "
                  "(word 2), text byte 2: a|b|c."),
     .verdict = wrongByte('\x1a', 'b')},
    {.name = "random bytes where the full stop belongs",
     .instance = kAbc,
     .answer = "ab c\r" + hostileBytes(4096, 3),
     .standardError =
         rejected("the answer goes on with \"\\r\" where the text has ended (its "
                  "closing \".\" was expected); at answer byte 5 (word 2), text byte 4: "
                  "abc|.|"),
     .verdict = wrongByte('\r', '.')},
    {.name = "bytes 0 and above 127 in text and words",
     .instance =
         lines({std::string("a\0\xff", 3) + "\x80" + ".", std::string("a\0", 2), "\xff\x80"}),
     .answer = std::string("a\0 \xff\x80.", 6),
     .verdict = kOk},
    {.name = "raw bytes in the word message",
     .instance =
         lines({std::string("a\0\xff", 3) + "\x80" + ".", std::string("a\0", 2), "\xff\x80"}),
     .answer = std::string("a\0\xff \x80.", 6),
     .standardError =
         rejected("the answer word \"a\\x00\\xff\" is not a dictionary word; at answer "
                  "byte 1 (word 1), text byte 1: |a\\x00\\xff|\\x80."),
     .verdict = fail("Cuvantul : " + std::string("a\0\xff", 3) + " nu exista in dictionar")},
    // A byte 0 at the start of a dictionary line is a blank and is skipped;
    // behind the word's first byte it belongs to the word.
    {.name = "byte 0 before a dictionary word is skipped",
     .instance = lines({"ab.", std::string("\0\0ab", 4)}),
     .answer = "ab.",
     .verdict = kOk},
    {.name = "longest text, least answer",
     .instance = kLongestSame,
     .answer = longestLeastAnswer(),
     .verdict = kOk},
    {.name = "longest text, one letter per word",
     .instance = kLongestSame,
     .answer = spacedOut(std::string(kLongestText, 'a')),
     .standardError = rejected("the answer uses 32049 words where 2004 are enough; at answer byte "
                               "64098 (after word 32049), the closing \".\""),
     .verdict = fail("Numarul de cuvinte nu e minim ")},
    {.name = "longest text of random letters",
     .instance = lines({kRandomText + ".", "a", "b"}),
     .answer = spacedOut(kRandomText),
     .verdict = kOk},
    // A text of 32,050 letters is the end-to-end suite's "text too long".
    {.name = "first line of 1 MB without full stop",
     .instance = lines({std::string(1 << 20, 'a'), "a"}),
     .answer = "a.",
     .earlierVerdict = "PCT=10 OK\r\n",
     .exitStatus = 201,
     .standardOutput = runtimeError("201"),
     .standardError = "segcheck: the instance's text is longer than 32049 bytes\n"},
    {.name = "dictionary of 50 MB",
     .instance = std::nullopt,
     .answer = abcWords(3000),
     .verdict = kOk,
     .prepare =
         [](const std::string& dir) {
           writeFile(dir + "/in.txt", fiftyMegabyteInstance(kAbcText));
         }},
};

class HostileInputTest : public testing::TestWithParam<CheckerCase> {};

TEST_P(HostileInputTest, RunsAsExpected) {
  EXPECT_EQ(runCheckerCase(GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Checker, HostileInputTest, testing::ValuesIn(kHostileCases), NameOfCase());

// The least answer of a text with words of 1 to 16 letters, each of its
// bytes replaced in turn by a byte that matches nothing: the verdict names
// that byte and the text's byte at the replaced place, whether the place held
// a letter (first, middle, last, 16th of a long word), a space or the full
// stop.
TEST(HostileInputTest, EveryByteOfTheAnswerChanged) {
  const std::string words[] = {"q", "rs", "tuvwxyzABCDEFGHI", "jkl", "mnopqrstuvwxyzAB"};
  std::string text;
  std::string answer;
  std::vector<std::string> dictionary;
  for (const std::string& word : words) {
    text += word;
    answer += word + " ";
    dictionary.push_back(word);
  }
  answer.back() = '.';
  dictionary.insert(dictionary.begin(), text + ".");
  const std::string instance = lines(dictionary);
  ASSERT_EQ(
      runCheckerCase({.name = "unchanged", .instance = instance, .answer = answer, .verdict = kOk}),
      "");

  // The text with its closing ".", for the excerpt of each place: twelve
  // bytes on either side of the marked byte (the text is ASCII).
  const std::string closed = text + ".";
  const auto excerpt = [&](int at) {
    const int from = std::max(0, at - 12);
    const int to = std::min(static_cast<int>(closed.size()), at + 13);
    return std::string(from > 0 ? "\xe2\x80\xa6" : "") + closed.substr(from, at - from) + "|" +
           closed[at] + "|" + closed.substr(at + 1, to - at - 1) +
           (to < static_cast<int>(closed.size()) ? "\xe2\x80\xa6" : "");
  };
  int textPosition = 0;  // index into text of the byte at answer[i]
  int word = 1;          // the answer word the byte at answer[i] belongs to
  for (std::size_t i = 0; i < answer.size(); ++i) {
    const char original = answer[i];
    // A space stands before the text byte that follows it; "." behind the text.
    const char textByte = textPosition < static_cast<int>(text.size()) ? text[textPosition] : '.';
    for (char replacement : {'\0', '\x1a', '\xff'}) {
      std::string changed = answer;
      changed[i] = replacement;
      SCOPED_TRACE("byte " + std::to_string(i) + " '" +
                   segcheck::displayBytes(std::string(1, original)) + "' replaced by " +
                   segcheck::displayBytes(std::string(1, replacement)));
      // A stored byte 26 is a byte like any other: the output has not ended.
      std::string shown = "\"";
      shown += segcheck::displayBytes(std::string(1, replacement));
      shown += '"';
      const std::string fault =
          textByte == '.' ? "the answer goes on with " + shown +
                                " where the text has ended (its closing \".\" was expected)"
                          : "the answer has " + shown + " where the text has \"" + textByte + "\"";
      EXPECT_EQ(
          runCheckerCase({.name = "changed",
                          .instance = instance,
                          .answer = changed,
                          .standardError = rejected(
                              fault + "; at answer byte " + std::to_string(i + 1) + " (word " +
                              std::to_string(word) + "), text byte " +
                              std::to_string(textPosition + 1) + ": " + excerpt(textPosition)),
                          .verdict = wrongByte(replacement, textByte)}),
          "");
    }
    if (original == ' ') ++word;
    if (original != ' ' && original != '.') ++textPosition;
  }
}

}  // namespace
}  // namespace segcheck::test
