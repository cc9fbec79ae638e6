// segsolve and segvalidate run as a setter runs them: an instance file in a
// scratch directory, then the exit status, standard output, standard error
// and any file written, checked byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/checker_case.h"
#include "support/checker_texts.h"
#include "support/process.h"
#include "textio/byte_display.h"

namespace segcheck::test {
namespace {

struct ToolCase {
  const char* name;
  std::string instance;  // written to {dir}/in.txt
  std::vector<std::string> arguments = {"in.txt"};
  int exitStatus = 0;
  std::string standardOutput = "";
  std::string standardError = "";
  // segsolve only: the content of {dir}/out.txt afterwards, nullopt: absent.
  std::optional<std::string> output = std::nullopt;
};

void PrintTo(const ToolCase& c, std::ostream* os) {
  *os << c.name;
}

// Runs `tool` in a fresh scratch directory (its working directory) and
// reports every difference from the case, one per line.
std::string runToolCase(const std::string& tool, const ToolCase& c) {
  const ScratchDir dir;
  dir.write("in.txt", c.instance);
  ProcessOptions options;
  options.workingDirectory = dir.path();
  const ProcessResult result = runProcess(toolPath(tool), c.arguments, options);
  std::string faults;
  if (result.exitStatus != c.exitStatus) {
    faults += "exit status " + std::to_string(result.exitStatus) + ", expected " +
              std::to_string(c.exitStatus) + "\n";
  }
  if (result.standardOutput != c.standardOutput) {
    faults += "standard output \"" + segcheck::displayBytes(result.standardOutput) +
              "\", expected \"" + segcheck::displayBytes(c.standardOutput) + "\"\n";
  }
  if (result.standardError != substituteDir(c.standardError, dir.path())) {
    faults += "standard error \"" + segcheck::displayBytes(result.standardError) +
              "\", expected \"" + segcheck::displayBytes(c.standardError) + "\"\n";
  }
  const std::optional<std::string> output = readFile(dir.file("out.txt"));
  if (output != c.output) {
    faults += "out.txt " +
              (output ? "\"" + segcheck::displayBytes(*output) + "\"" : std::string("absent")) +
              ", expected " +
              (c.output ? "\"" + segcheck::displayBytes(*c.output) + "\"" : "absent") + "\n";
  }
  return faults;
}

// ---- segsolve ----

const std::vector<ToolCase> kSolveCases = {
    {.name = "least segmentation to standard output",
     .instance = kAbc,
     .standardOutput = "a bc.\r\n"},
    {.name = "to an output file",
     .instance = kAbc,
     .arguments = {"in.txt", "out.txt"},
     .output = "a bc.\r\n"},
    {.name = "no segmentation", .instance = lines({"xab.", "ab", "b"}), .standardOutput = "0\r\n"},
    {.name = "empty text", .instance = lines({".", "a"}), .standardOutput = ".\r\n"},
    {.name = "longest last word among least ones",
     .instance = lines({"aaaaa.", "a", "aa"}),
     .standardOutput = "a aa aa.\r\n"},
    {.name = "missing instance",
     .instance = kAbc,
     .arguments = {"nothere.txt", "out.txt"},
     .exitStatus = 2,
     .standardError = "segsolve: cannot open instance file 'nothere.txt': No such file or "
                      "directory (error 2)\n"},
    {.name = "no closing full stop, output not created",
     .instance = lines({"abc", "a"}),
     .arguments = {"in.txt", "out.txt"},
     .exitStatus = 100,
     .standardError = "segsolve: the instance's first line has no closing '.' (lines must end "
                      "with CR LF) (error 100)\n"},
    {.name = "text too long",
     .instance = lines({std::string(32050, 'a') + ".", "a"}),
     .exitStatus = 201,
     .standardError =
         "segsolve: the instance's text is longer than 32049 characters (error 201)\n"},
    {.name = "space in the text: no answer is accepted",
     .instance = lines({"ab cd.", "ab ", "cd"}),
     .arguments = {"in.txt", "out.txt"},
     .exitStatus = 1,
     .standardError = "segsolve: text byte 3 is ' ', which no answer word can hold (the answer "
                      "format separates words by spaces and ends at '.'): segcheck accepts no "
                      "answer (error 1)\n"},
    {.name = "output directory missing",
     .instance = kAbc,
     .arguments = {"in.txt", "no/out.txt"},
     .exitStatus = 3,
     .standardError = "segsolve: cannot create output file 'no/out.txt': No such file or "
                      "directory (error 3)\n"},
};

class SolveTest : public testing::TestWithParam<ToolCase> {};

TEST_P(SolveTest, RunsAsExpected) {
  EXPECT_EQ(runToolCase("segsolve", GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Segsolve, SolveTest, testing::ValuesIn(kSolveCases), NameOfCase());

// The built binaries together: segcheck accepts what segsolve writes.
TEST(SegsolveAndSegcheck, CheckerAcceptsTheSolversAnswer) {
  const std::vector<std::string> instances = {
      kAbc, lines({"xab.", "ab", "b"}), lines({".", "a"}),
      lines({std::string(32049, 'a') + ".", "a", "aaaaaaaaaaaaaaaa", "aaa"}),
      lines({"the.cat", "the", "cat"}) /* refused by both */};
  for (const std::string& instance : instances) {
    const ScratchDir dir;
    const std::string in = dir.write("in.txt", instance);
    const ProcessResult solved = runProcess(toolPath("segsolve"), {in, dir.file("ans.txt")});
    const ProcessResult judged =
        runProcess(toolPath("segcheck"), {in, "x", dir.file("ans.txt"), "x", dir.file("out.txt")});
    if (solved.exitStatus != 0) {
      EXPECT_EQ(solved.exitStatus, judged.exitStatus)
          << segcheck::displayBytes(instance.substr(0, 40));
      continue;
    }
    EXPECT_EQ(judged.exitStatus, 0);
    EXPECT_EQ(readFile(dir.file("out.txt")), "PCT=10 OK\r\n")
        << segcheck::displayBytes(instance.substr(0, 40));
  }
}

// ---- segvalidate ----

const std::string kSummaryAbc =
    "in.txt: text 3 bytes, 1 dictionary line, 1 distinct usable word, least word count 1; ";

const std::vector<ToolCase> kValidateCases = {
    {.name = "clean instance",
     .instance = kAbc,
     .standardOutput = "in.txt: text 3 bytes, 5 dictionary lines, 5 distinct usable words, least "
                       "word count 2; 0 errors, 0 warnings\n"},
    {.name = "26 as the last byte is harmless",
     .instance = lines({"abc.", "abc"}) + "\x1a",
     .standardOutput = kSummaryAbc + "0 errors, 0 warnings\n"},
    // Errors.
    {.name = "line 1 without closing full stop",
     .instance = lines({"abc", "a"}),
     .exitStatus = 1,
     .standardOutput = "in.txt:1:4: error: line 1 does not end with '.': the text must be closed "
                       "by '.' directly before its CR LF; segcheck stops with run-time error 100\n"
                       "in.txt: segcheck refuses the instance (run-time error 100); 1 error, 0 "
                       "warnings\n"},
    {.name = "line 1 empty",
     .instance = lines({"", "a"}),
     .exitStatus = 1,
     .standardOutput = "in.txt:1:1: error: line 1 is empty: it must hold the text and a closing "
                       "'.' before its CR LF; segcheck stops with run-time error 100\n"
                       "in.txt: segcheck refuses the instance (run-time error 100); 1 error, 0 "
                       "warnings\n"},
    {.name = "bytes after the closing full stop",
     .instance = lines({"abc. ", "abc"}),
     .exitStatus = 1,
     .standardOutput = "in.txt:1:5: error: 1 byte after the closing '.' of the text: the '.' must "
                       "stand directly before the CR LF of line 1; segcheck stops with run-time "
                       "error 100\n"
                       "in.txt: segcheck refuses the instance (run-time error 100); 1 error, 0 "
                       "warnings\n"},
    {.name = "no line end after the text",
     .instance = "abc.",
     .exitStatus = 1,
     .standardOutput =
         "in.txt:1:1: warning: text bytes 1 to 3 'abc' are covered by no dictionary word\n"
         "in.txt:1:1: warning: the text has no segmentation: the longest beginning that "
         "dictionary words spell has 0 bytes\n"
         "in.txt:1:5: error: no CR LF after the text's closing '.': the instance has no "
         "dictionary\n"
         "in.txt: text 3 bytes, 0 dictionary lines, 0 distinct usable words, no segmentation; 1 "
         "error, 2 warnings\n"},
    {.name = "LF line ends throughout",
     .instance = "ab.\nab\n",
     .exitStatus = 1,
     .standardOutput =
         "in.txt:1:4: error: line ends with LF alone: segcheck needs CR LF (to it a lone LF is an "
         "ordinary byte, so this line runs on into the next); 2 lone LFs in all\n"
         "in.txt:1:4: error: the text line ends with LF alone, so segcheck reads the following "
         "lines as text and finds no closing '.' at the end of a 255-byte chunk; segcheck stops "
         "with run-time error 100\n"
         "in.txt: segcheck refuses the instance (run-time error 100); 2 errors, 0 warnings\n"},
    {.name = "one LF without CR in the dictionary",
     .instance = "abc.\r\nabc\r\na\nb\r\n",
     .exitStatus = 1,
     .standardOutput =
         "in.txt:3:1: warning: word 'a\\nb' occurs nowhere in the text\n"
         "in.txt:3:2: error: line ends with LF alone: segcheck needs CR LF (to it a lone LF is an "
         "ordinary byte, so this line runs on into the next)\n"
         "in.txt: text 3 bytes, 2 dictionary lines, 1 distinct usable word, least word count 1; "
         "1 error, 1 warning\n"},
    // Well-formed UTF-8 is shown as it is ("\xc8\x9b" is t-comma, "\xc4\x83"
    // a-breve); bytes that are no whole letter are escaped one by one.
    {.name = "UTF-8 letters in words",
     .instance = lines({"\xc8\x9b\xc4\x83.", "\xc8\x9b\xc4\x83", "\xc4\x83\xc8\x9b", "\x9b\xc8"}),
     .exitStatus = 0,
     .standardOutput =
         "in.txt:3:1: warning: word '\xc4\x83\xc8\x9b' occurs nowhere in the text\n"
         "in.txt:4:1: warning: word '\\x9b\\xc8' occurs nowhere in the text\n"
         "in.txt: text 4 bytes, 3 dictionary lines, 1 distinct usable word, least word count 1; "
         "0 errors, 2 warnings\n"},
    {.name = "LF line ends with a full stop ending a chunk",
     .instance = std::string(254, 'a') + ".\nab\n",
     .exitStatus = 1,
     .standardOutput =
         "in.txt:1:1: warning: text bytes 1 to 254 'aaaaaaaaaaaaaaaaaaaa...' are covered by no "
         "dictionary word\n"
         "in.txt:1:1: warning: the text has no segmentation: the longest beginning that "
         "dictionary words spell has 0 bytes\n"
         "in.txt:1:255: error: '.' as byte 255 of line 1 (a multiple of 255) ends the text early: "
         "segcheck takes the 254 bytes before it as the text and discards the 4 bytes behind it\n"
         "in.txt:1:256: error: line ends with LF alone: segcheck needs CR LF (to it a lone LF is "
         "an ordinary byte, so this line runs on into the next); 2 lone LFs in all\n"
         "in.txt: text 254 bytes, 0 dictionary lines, 0 distinct usable words, no segmentation; "
         "2 errors, 2 warnings\n"},
    {.name = "text longer than 32,049 bytes",
     .instance = lines({std::string(32050, 'a') + ".", "a"}),
     .exitStatus = 1,
     .standardOutput = "in.txt:1:32051: error: the text is longer than 32,049 bytes (line 1 holds "
                       "32051 bytes before its line end); segcheck stops with run-time error 201\n"
                       "in.txt: segcheck refuses the instance (run-time error 201); 1 error, 0 "
                       "warnings\n"},
    {.name = "full stop as byte 255 ends the text early",
     .instance = lines({std::string(254, 'a') + ".bb.", "a"}),
     .exitStatus = 1,
     .standardOutput = "in.txt:1:255: error: '.' as byte 255 of line 1 (a multiple of 255) ends "
                       "the text early: segcheck takes the 254 bytes before it as the text and "
                       "discards the 3 bytes behind it\n"
                       "in.txt: text 254 bytes, 1 dictionary line, 1 distinct usable word, least "
                       "word count 254; 1 error, 0 warnings\n"},
    {.name = "26 before the end of the file",
     .instance = lines({"abc.", "abc"}) + "\x1a" + lines({"b"}),
     .exitStatus = 1,
     .standardOutput = "in.txt:3:1: error: byte 26 (end-of-file mark) before the end of the file: "
                       "segcheck reads nothing behind it (3 bytes ignored)\n" +
                       kSummaryAbc + "1 error, 0 warnings\n"},
    {.name = "CR not followed by LF",
     .instance = "abc.\rabc\r\n",
     .exitStatus = 1,
     .standardOutput = "in.txt:1:5: error: CR not followed by LF: segcheck ends a line at the CR, "
                       "but lines must end with CR LF\n" +
                       kSummaryAbc + "1 error, 0 warnings\n"},
    {.name = "space in a text that has a segmentation",
     .instance = lines({"ab cd.", "ab ", "cd"}),
     .exitStatus = 1,
     .standardOutput =
         "in.txt:1:3: error: text byte 3 is ' ', which no answer word can hold (the answer format "
         "separates words by spaces and ends at '.'): segcheck accepts no answer\n"
         "in.txt:2:3: warning: 1 trailing blank becomes part of the word 'ab ' (3 bytes)\n"
         "in.txt: text 5 bytes, 2 dictionary lines, 2 distinct usable words, least word count 2; "
         "1 error, 1 warning\n"},
    // Warnings.
    {.name = "word longer than 16 bytes and word line longer than 255",
     .instance = lines({"ab.", "ab", "abcdefghijklmnopq", std::string(300, 'x')}),
     .standardOutput =
         "in.txt:3:1: warning: word of 17 bytes 'abcdefghijklmnopq' is longer than 16: segcheck "
         "never finds it\n"
         "in.txt:4:1: warning: word of 255 bytes 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' is "
         "longer than 16: segcheck never finds it\n"
         "in.txt:4:256: warning: word line holds 300 bytes from the word's first byte: segcheck "
         "keeps the first 255 and discards the 45 bytes behind them\n"
         "in.txt: text 2 bytes, 3 dictionary lines, 1 distinct usable word, least word count 1; 0 "
         "errors, 3 warnings\n"},
    {.name = "leading blanks",
     .instance = lines({"ab.", "  ab", "\tb"}),
     .standardOutput =
         "in.txt:2:1: warning: 2 blanks before the word 'ab' (segcheck skips them)\n"
         "in.txt:3:1: warning: 1 blank before the word 'b' (segcheck skips it)\n"
         "in.txt: text 2 bytes, 2 dictionary lines, 2 distinct usable words, least word count 1; "
         "0 errors, 2 warnings\n"},
    {.name = "trailing blanks",
     .instance = lines({"ab.", "ab ", "ab"}),
     .standardOutput =
         "in.txt:2:1: warning: word 'ab ' occurs nowhere in the text\n"
         "in.txt:2:3: warning: 1 trailing blank becomes part of the word 'ab ' (3 bytes)\n"
         "in.txt: text 2 bytes, 2 dictionary lines, 1 distinct usable word, least word count 1; "
         "0 errors, 2 warnings\n"},
    {.name = "empty lines and lines of blanks",
     .instance = lines({"ab.", "", "ab", "  "}),
     .standardOutput =
         "in.txt:2:1: warning: empty line (segcheck skips it)\n"
         "in.txt:4:1: warning: line holds only blanks (segcheck skips it)\n"
         "in.txt: text 2 bytes, 1 dictionary line, 1 distinct usable word, least word count 1; 0 "
         "errors, 2 warnings\n"},
    {.name = "repeated word",
     .instance = lines({"ab.", "ab", "b", "ab"}),
     .standardOutput =
         "in.txt:4:1: warning: repeated word 'ab' (first on line 2)\n"
         "in.txt: text 2 bytes, 3 dictionary lines, 2 distinct usable words, least word count 1; "
         "0 errors, 1 warning\n"},
    {.name = "words that occur nowhere or only past the text",
     .instance = lines({"ab.", "ab", "c", "b."}),
     .standardOutput =
         "in.txt:3:1: warning: word 'c' occurs nowhere in the text\n"
         "in.txt:4:1: warning: word 'b.' occurs only where it runs past the end of the text onto "
         "its closing '.', so it can never be used\n"
         "in.txt: text 2 bytes, 3 dictionary lines, 1 distinct usable word, least word count 1; "
         "0 errors, 2 warnings\n"},
    {.name = "text bytes no word covers",
     .instance = lines({"xaby.", "a", "b"}),
     .standardOutput =
         "in.txt:1:1: warning: text byte 1 'x' is covered by no dictionary word\n"
         "in.txt:1:1: warning: the text has no segmentation: the longest beginning that "
         "dictionary words spell has 0 bytes\n"
         "in.txt:1:4: warning: text byte 4 'y' is covered by no dictionary word\n"
         "in.txt: text 4 bytes, 2 dictionary lines, 2 distinct usable words, no segmentation; 0 "
         "errors, 3 warnings\n"},
    {.name = "no segmentation",
     .instance = lines({"abc.", "ab", "bc"}),
     .standardOutput =
         "in.txt:1:3: warning: the text has no segmentation: the longest beginning that "
         "dictionary words spell has 2 bytes\n"
         "in.txt: text 3 bytes, 2 dictionary lines, 2 distinct usable words, no segmentation; 0 "
         "errors, 1 warning\n"},
    // Options and failures.
    {.name = "werror makes warnings errors",
     .instance = lines({"ab.", "ab", "ab"}),
     .arguments = {"--werror", "in.txt"},
     .exitStatus = 1,
     .standardOutput =
         "in.txt:3:1: error: repeated word 'ab' (first on line 2)\n"
         "in.txt: text 2 bytes, 2 dictionary lines, 1 distinct usable word, least word count 1; "
         "1 error, 0 warnings\n"},
    {.name = "file that cannot be read",
     .instance = kAbc,
     .arguments = {"nothere.txt"},
     .exitStatus = 2,
     .standardError =
         "segvalidate: cannot open instance file 'nothere.txt': No such file or directory\n"},
    {.name = "directory instead of a file",
     .instance = kAbc,
     .arguments = {"."},
     .exitStatus = 2,
     .standardError = "segvalidate: cannot open instance file '.': Is a directory\n"},
};

class ValidateTest : public testing::TestWithParam<ToolCase> {};

TEST_P(ValidateTest, RunsAsExpected) {
  EXPECT_EQ(runToolCase("segvalidate", GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Segvalidate, ValidateTest, testing::ValuesIn(kValidateCases),
                         NameOfCase());

}  // namespace
}  // namespace segcheck::test
