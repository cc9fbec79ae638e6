#include "tools/solver.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/tool_statuses.h"
#include "support/checker_case.h"
#include "support/process.h"
#include "support/toolkit_support.h"
#include "textio/byte_display.h"
#include "textio/exit_codes.h"
#include "tools/analysed_instance.h"
#include "tools/least_segmentation.h"

namespace segcheck {
namespace {

using test::CheckerRun;
using test::readFile;
using test::runCheckerOn;
using test::ScratchDir;

struct Paths {
  std::string instance, answer, verdict, mark, markVerdict;
};

Paths pathsIn(const ScratchDir& dir) {
  return {dir.file("in.txt"), dir.file("ans.txt"), dir.file("out.txt"), dir.file("zero.txt"),
          dir.file("zero-out.txt")};
}

// The text as the checker loads it, for the instances the solver refuses.
AnalysedInstancePtr loaded(const std::string& path) {
  AnalysedInstancePtr instance;
  EXPECT_FALSE(newAnalysedInstance(instance));
  EXPECT_FALSE(analyseInstanceFile(path, *instance));
  countMinimalWordsWithPredecessors(instance->text.textLength, instance->text.masks,
                                    instance->counts, instance->predecessors);
  return instance;
}

// One instance through the solver and the checker. Returns what was wrong,
// empty when all holds:
// - the solver fails exactly when the checker stops, with the same code;
// - otherwise the checker accepts the solver's answer with "PCT=10 OK";
// - the solver writes "0" exactly when the checker accepts the bare "0",
//   that is, when it expects the no-solution form;
// - the solver refuses as unanswerable only a text with a segmentation that
//   holds a space or a ".".
std::string checkInstance(const std::string& bytes, const Paths& paths, bool& wasUnanswerable) {
  wasUnanswerable = false;
  std::remove(paths.answer.c_str());
  FILE* file = std::fopen(paths.instance.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  file = std::fopen(paths.mark.c_str(), "wb");
  std::fputs("0", file);
  std::fclose(file);

  const Failure solved = solveInstance(paths.instance, paths.answer);
  const CheckerRun judged = runCheckerOn(paths.instance, paths.answer, paths.verdict);
  if (judged.runtimeError || (solved && solved.code != kUnanswerable)) {
    if (!judged.runtimeError) return "solver failed (" + solved.reason + "), checker did not";
    if (!solved) return "checker stopped with " + std::to_string(judged.errorCode) + ", solver not";
    if (solved.code != judged.errorCode) {
      return "codes differ: solver " + std::to_string(solved.code) + ", checker " +
             std::to_string(judged.errorCode);
    }
    if (test::fileExists(paths.answer)) return "solver wrote an answer after failing";
    return "";
  }
  const CheckerRun zero = runCheckerOn(paths.instance, paths.mark, paths.markVerdict);
  const bool expectsNoSolution = zero.verdict == "PCT=10 OK";
  if (solved) {
    wasUnanswerable = true;
    const auto instance = loaded(paths.instance);
    if (test::fileExists(paths.answer)) return "solver wrote an answer after refusing";
    if (expectsNoSolution) return "unanswerable, but the checker expects no solution";
    if (findUnspellableByte(instance->text.store, instance->text.textLength) == 0)
      return "no space or '.' in text";
    if (judged.verdict == "PCT=10 OK") return "the checker accepts a missing answer";
    return "";
  }
  const std::optional<std::string> answer = readFile(paths.answer);
  if (!answer) return "no answer written";
  if (judged.verdict != "PCT=10 OK") return "verdict '" + judged.verdict + "' on " + *answer;
  if ((*answer == "0\r\n") != expectsNoSolution) {
    return "answer " + *answer +
           " but no-solution form expected: " + (expectsNoSolution ? "yes" : "no");
  }
  if (answer->size() < 3 || answer->substr(answer->size() - 2) != "\r\n") return "no CR LF";
  return "";
}

TEST(SolverProperty, CheckerAcceptsEveryAnswerOnGeneratedInstances) {
  const ScratchDir dir;
  const Paths paths = pathsIn(dir);
  test::InstanceGenerator generator(2026);
  int unanswerable = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::string bytes = generator.next();
    bool refused = false;
    const std::string fault = checkInstance(bytes, paths, refused);
    unanswerable += refused;
    ASSERT_EQ(fault, "") << "round " << round << ", instance "
                         << displayBytes(bytes.substr(0, 400));
  }
  // The generator does make texts with spaces and full stops.
  EXPECT_GT(unanswerable, 0);
}

std::string crlf(const std::vector<std::string>& lines) {
  return test::lines(lines);
}

TEST(SolverProperty, HoldsOnTheQuirksOfTheFormat) {
  test::InstanceGenerator generator(5);
  const std::string longAb = generator.randomText("ab", kMaxTextLength);
  std::vector<std::string> abWords = {longAb + "."};
  for (int length = 1; length <= 16; ++length) {
    abWords.push_back(longAb.substr(static_cast<std::size_t>(length) * 100, length));
  }
  abWords.push_back("a");
  abWords.push_back("b");
  std::vector<std::string> letters = {std::string(kMaxTextLength, 'a') + "."};
  for (int length = 1; length <= 16; length += 3) letters.push_back(std::string(length, 'a'));
  struct Case {
    const char* name;
    std::string instance;
  };
  const Case cases[] = {
      {"one repeated letter, 32,049 of them", crlf(letters)},
      {"32,049 random letters", crlf(abWords)},
      {"32,050 letters: refused", crlf({std::string(kTextCapacity, 'a') + ".", "a"})},
      {"empty text", crlf({".", "a"})},
      {"empty text, no dictionary", "."},
      {"text ends the file", "ab."},
      {"words with trailing blanks", crlf({"abab.", "ab  ", "ab", "a", "b "})},
      {"words ending in full stop", crlf({"xab.", "ab.", "b.", "x", "a"})},
      {"repeated words", crlf({"abab.", "ab", "ab", "ab", "b", "a", "ab"})},
      {"full stop at byte 255 ends the text", crlf({std::string(254, 'a') + ".bbb.", "a", "aa"})},
      {"509 letters, second chunk ends with the full stop",
       crlf({std::string(509, 'a') + ".", "a"})},
      {"full stop inside the text", crlf({"ab.cd.", "ab", "cd", "."})},
      {"space inside the text", crlf({"ab cd.", "ab", "cd", "ab ", " "})},
      {"space inside, no segmentation", crlf({"ab cd.", "ab", "cd"})},
      {"LF line ends", "abc.\nabc\na\n"},
      {"LF line ends, chunk ends with full stop", std::string(254, 'a') + ".\na\n"},
      {"no closing full stop", crlf({"abc", "a"})},
      {"blank after the full stop", crlf({"abc. ", "abc"})},
      {"26 in the dictionary", crlf({"ab.", "a", "\x1a", "b"})},
      {"26 in the text",
       "a\x1a"
       "b.\r\n"},
      {"empty file", ""},
  };
  const ScratchDir dir;
  const Paths paths = pathsIn(dir);
  for (const Case& c : cases) {
    bool refused = false;
    EXPECT_EQ(checkInstance(c.instance, paths, refused), "") << c.name;
  }
}

TEST(SolveInstance, ReportsTheCheckersCodes) {
  const ScratchDir dir;
  const std::string missing = dir.file("missing.txt");
  const Failure error = solveInstance(missing, dir.file("out.txt"));
  EXPECT_EQ(error.code, kFileNotFound);
  EXPECT_EQ(error.reason, "cannot open instance file '" + missing + "': No such file or directory");
  EXPECT_FALSE(test::fileExists(dir.file("out.txt")));

  const std::string noStop = dir.write("nostop.txt", "abc\r\na\r\n");
  const Failure malformed = solveInstance(noStop, dir.file("out.txt"));
  EXPECT_EQ(malformed.code, kMalformedTextLine);
  EXPECT_EQ(malformed.reason,
            "the instance's first line has no closing '.' (lines must end with CR LF)");

  const std::string spaced = dir.write("spaced.txt", "ab cd.\r\nab \r\ncd\r\n");
  const Failure unanswerable = solveInstance(spaced, dir.file("out.txt"));
  EXPECT_EQ(unanswerable.code, kUnanswerable);
  EXPECT_EQ(unanswerable.reason,
            "text byte 3 is ' ', which no answer word can hold (the answer format separates "
            "words by spaces and ends at '.'): segcheck accepts no answer");
  EXPECT_FALSE(test::fileExists(dir.file("out.txt")));
}

TEST(SolveInstance, WriteFailureCarriesTheFileCode) {
  const ScratchDir dir;
  const std::string instance = dir.write("in.txt", "ab.\r\nab\r\n");
  const Failure error = solveInstance(instance, dir.file("no-such-dir/out.txt"));
  EXPECT_EQ(error.code, kPathNotFound);
}

}  // namespace
}  // namespace segcheck
