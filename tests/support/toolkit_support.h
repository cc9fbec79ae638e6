// Shared by the toolkit's tests: random instances with the format's quirks,
// and the checker run in-process on files in a scratch directory.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/constants.h"
#include "checker/run_checker.h"
#include "textio/text_bytes.h"

namespace segcheck::test {

// A random instance. Most are well formed, over small alphabets so that words
// occur; the quirks come in on purpose: words with trailing or leading
// blanks, words ending in ".", repeated words, empty lines, long words and
// lines, texts of one repeated letter, texts crossing 255-byte chunks, "."
// inside the text, and now and then an instance the checker refuses (LF
// line ends, no closing ".", bytes after it, a text that is too long).
class InstanceGenerator {
 public:
  explicit InstanceGenerator(unsigned seed) : random_(seed) {}

  std::string next() {
    const std::string alphabet = pickAlphabet();
    const std::string text = makeText(alphabet);
    std::vector<std::string> lines;
    lines.push_back(text + ".");
    const int words = below(3) == 0 ? below(4) : 1 + below(30);
    for (int k = 0; k < words; ++k) lines.push_back(makeWordLine(text, alphabet, lines));
    return join(lines, chance(40) ? "\n" : "\r\n", text);
  }

  // A text of exactly `length` bytes from `alphabet`.
  std::string randomText(const std::string& alphabet, int length) {
    std::string text;
    for (int k = 0; k < length; ++k) text += alphabet[below(static_cast<int>(alphabet.size()))];
    return text;
  }

 private:
  int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
  bool chance(int oneIn) { return below(oneIn) == 0; }

  std::string pickAlphabet() {
    static const char* const kAlphabets[] = {"a",   "ab",  "ab",   "abc", "abcd",
                                             "ab.", "a b", "xy.z", "Aa",  "a\xe9\xff"};
    return kAlphabets[below(static_cast<int>(std::size(kAlphabets)))];
  }

  std::string makeText(const std::string& alphabet) {
    const int pick = below(100);
    int length = below(12);
    if (pick >= 60) length = below(80);
    if (pick >= 90) length = 200 + below(400);
    if (pick >= 99) length = kMaxTextLength - below(2);
    return randomText(alphabet, length);
  }

  std::string makeWordLine(const std::string& text, const std::string& alphabet,
                           const std::vector<std::string>& earlier) {
    std::string word;
    const int pick = below(100);
    if (pick < 55 && !text.empty()) {
      // A piece of the text, so that it occurs.
      const int length = 1 + below(std::min<int>(18, static_cast<int>(text.size())));
      const int from = below(static_cast<int>(text.size()) - length + 1);
      word = text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(length));
    } else if (pick < 70) {
      word = randomText(alphabet, 1 + below(4));
    } else if (pick < 76 && earlier.size() > 1) {
      word = earlier[1 + static_cast<std::size_t>(below(static_cast<int>(earlier.size()) - 1))];
    } else if (pick < 81 && !text.empty()) {
      // The end of the text and its ".", or a word ending in ".".
      const int length = 1 + below(std::min<int>(4, static_cast<int>(text.size())));
      word = text.substr(text.size() - static_cast<std::size_t>(length)) + ".";
    } else if (pick < 86) {
      word = randomText(alphabet, 1 + below(3)) + std::string(1 + below(2), ' ');
    } else if (pick < 90) {
      word = std::string(1 + below(3), below(2) ? ' ' : '\t') + randomText(alphabet, 1 + below(3));
    } else if (pick < 94) {
      word = "";  // an empty line
    } else if (pick < 97) {
      word = randomText(alphabet, 17 + below(300));
    } else {
      word = randomText(alphabet, 1) + std::string(1, static_cast<char>(kEofMark));
    }
    return word;
  }

  std::string join(std::vector<std::string>& lines, const std::string& lineEnd,
                   const std::string& text) {
    const int quirk = below(60);
    if (quirk == 0) lines[0] = text;                  // no closing "."
    if (quirk == 1) lines[0] = text + ". ";           // a blank after it
    if (quirk == 2) lines[0] = text + "\r\n" + text;  // the text on two lines
    std::string bytes;
    for (const std::string& line : lines) bytes += line + lineEnd;
    if (quirk == 3 && !bytes.empty()) bytes.pop_back();
    if (quirk == 4) bytes = lines[0];  // no line end at all
    return bytes;
  }

  std::mt19937 random_;
};

// What the checker makes of an answer, run in-process.
struct CheckerRun {
  bool runtimeError = false;
  int errorCode = 0;
  std::string verdict;
};

inline CheckerRun runCheckerOn(const std::string& instancePath, const std::string& answerPath,
                               const std::string& verdictPath) {
  RunEnvironment environment;
  environment.commandTail = instancePath + " x " + answerPath + " x " + verdictPath;
  // The error lines of refused instances are not wanted in the test log.
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  environment.standardOutput = null;
  environment.standardError = null;
  const RunOutcome outcome = runChecker(environment);
  ::close(null);
  CheckerRun run;
  run.runtimeError = outcome.kind == RunOutcome::Kind::kRuntimeError;
  run.errorCode = outcome.errorCode;
  run.verdict = outcome.verdictLine;
  return run;
}

}  // namespace segcheck::test
