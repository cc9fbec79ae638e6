// segsolve and segvalidate run as a setter runs them: an instance file in a
// scratch directory, then the exit status, standard output, standard error
// and any file written, checked byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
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
     .standardError = "segsolve: the instance's text is longer than 32049 bytes (error 201)\n"},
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

// The first line of a report on a text with no segmentation.
std::string noSegmentation(int spelled) {
  return "in.txt: NO SEGMENTATION: dictionary words cannot spell the text, so the only answer "
         "segcheck accepts is '0' (the longest beginning they spell has " +
         std::to_string(spelled) + (spelled == 1 ? " byte" : " bytes") +
         "); say --expect-no-solution if that is meant\n";
}

const std::string kMany = lines({"ab.", "ab", "c", "d", "e", "f", "g", "ab", "ab", "ab", "ab"});
const std::string kSummaryMany =
    "in.txt: text 2 bytes, 10 dictionary lines, 1 distinct usable word, least word count 1; ";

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
         noSegmentation(0) +
         "in.txt:1:5: error: no CR LF after the text's closing '.': the instance has no "
         "dictionary\n"
         "in.txt:1:1: warning: text bytes 1 to 3 'abc' are covered by no dictionary word\n"
         "in.txt:1:1: warning: the text has no segmentation: the longest beginning that "
         "dictionary words spell has 0 bytes\n"
         "in.txt: text 3 bytes, 0 dictionary lines, 0 distinct usable words, no segmentation "
         "(the accepted answer is '0'); 1 error, 2 warnings\n"},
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
         "in.txt:3:2: error: line ends with LF alone: segcheck needs CR LF (to it a lone LF is an "
         "ordinary byte, so this line runs on into the next)\n"
         "in.txt:3:1: note: word 'a\\nb' occurs nowhere in the text\n"
         "in.txt: text 3 bytes, 2 dictionary lines, 1 distinct usable word, least word count 1; "
         "1 error, 0 warnings, 1 note\n"},
    // Well-formed UTF-8 is shown as it is ("\xc8\x9b" is t-comma, "\xc4\x83"
    // a-breve); bytes that are no whole letter are escaped one by one.
    {.name = "UTF-8 letters in words",
     .instance = lines({"\xc8\x9b\xc4\x83.", "\xc8\x9b\xc4\x83", "\xc4\x83\xc8\x9b", "\x9b\xc8"}),
     .exitStatus = 0,
     .standardOutput =
         "in.txt:3:1: note: word '\xc4\x83\xc8\x9b' occurs nowhere in the text\n"
         "in.txt:4:1: note: word '\\x9b\\xc8' occurs nowhere in the text\n"
         "in.txt: text 4 bytes (2 letters), 3 dictionary lines, 1 distinct usable word, least "
         "word count 1; 0 errors, 0 warnings, 2 notes\n"},
    {.name = "LF line ends with a full stop ending a chunk",
     .instance = std::string(254, 'a') + ".\nab\n",
     .exitStatus = 1,
     .standardOutput =
         noSegmentation(0) +
         "in.txt:1:255: error: '.' as byte 255 of line 1 (a multiple of 255) ends the text early: "
         "segcheck takes the 254 bytes before it as the text and discards the 4 bytes behind it\n"
         "in.txt:1:256: error: line ends with LF alone: segcheck needs CR LF (to it a lone LF is "
         "an ordinary byte, so this line runs on into the next); 2 lone LFs in all\n"
         "in.txt:1:1: warning: text bytes 1 to 254 'aaaaaaaaaaaaaaaaaaaa...' are covered by no "
         "dictionary word\n"
         "in.txt:1:1: warning: the text has no segmentation: the longest beginning that "
         "dictionary words spell has 0 bytes\n"
         "in.txt: text 254 bytes, 0 dictionary lines, 0 distinct usable words, no segmentation "
         "(the accepted answer is '0'); 2 errors, 2 warnings\n"},
    {.name = "text longer than 32,049 bytes",
     .instance = lines({std::string(32050, 'a') + ".", "a"}),
     .exitStatus = 1,
     .standardOutput = "in.txt:1:32050: error: the text holds 32050 bytes, 1 more than the 32,049 "
                       "bytes segcheck takes; segcheck stops with run-time error 201\n"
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
         "in.txt:3:1: warning: word of 17 bytes 'abcdefghijklmnopq' is longer than 16 bytes: "
         "segcheck never finds it\n"
         "in.txt:4:1: warning: word of 255 bytes 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' is "
         "longer than 16 bytes: segcheck never finds it\n"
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
         "in.txt:2:3: warning: 1 trailing blank becomes part of the word 'ab ' (3 bytes)\n"
         "in.txt:2:1: note: word 'ab ' occurs nowhere in the text\n"
         "in.txt: text 2 bytes, 2 dictionary lines, 1 distinct usable word, least word count 1; "
         "0 errors, 1 warning, 1 note\n"},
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
         "in.txt:4:1: warning: word 'b.' occurs only where it runs past the end of the text onto "
         "its closing '.', so it can never be used\n"
         "in.txt:3:1: note: word 'c' occurs nowhere in the text\n"
         "in.txt: text 2 bytes, 3 dictionary lines, 1 distinct usable word, least word count 1; "
         "0 errors, 1 warning, 1 note\n"},
    {.name = "text bytes no word covers",
     .instance = lines({"xaby.", "a", "b"}),
     .standardOutput =
         noSegmentation(0) +
         "in.txt:1:1: warning: text byte 1 'x' is covered by no dictionary word\n"
         "in.txt:1:4: warning: text byte 4 'y' is covered by no dictionary word\n"
         "in.txt:1:1: warning: the text has no segmentation: the longest beginning that "
         "dictionary words spell has 0 bytes\n"
         "in.txt: text 4 bytes, 2 dictionary lines, 2 distinct usable words, no segmentation (the "
         "accepted answer is '0'); 0 errors, 3 warnings\n"},
    {.name = "no segmentation",
     .instance = lines({"abc.", "ab", "bc"}),
     .standardOutput =
         noSegmentation(2) +
         "in.txt:1:3: warning: the text has no segmentation: the longest beginning that "
         "dictionary words spell has 2 bytes\n"
         "in.txt: text 3 bytes, 2 dictionary lines, 2 distinct usable words, no segmentation (the "
         "accepted answer is '0'); 0 errors, 1 warning\n"},
    {.name = "UTF-8 byte-order mark",
     .instance = "\xEF\xBB\xBF" + lines({"ab.", "ab"}),
     .exitStatus = 1,
     .standardOutput =
         noSegmentation(0) +
         "in.txt:1:1: error: UTF-8 byte-order mark: segcheck reads it as 3 text bytes\n"
         "in.txt:1:1: warning: text bytes 1 to 3 '\xEF\xBB\xBF' are covered by no dictionary "
         "word\n"
         "in.txt:1:1: warning: the text has no segmentation: the longest beginning that "
         "dictionary words spell has 0 bytes\n"
         "in.txt: text 5 bytes (3 letters), 1 dictionary line, 1 distinct usable word, no "
         "segmentation (the accepted answer is '0'); 1 error, 2 warnings\n"},
    {.name = "CR CR LF is read as a line end and an empty line",
     .instance = "abc.\r\r\nabc\r\r\n",
     .standardOutput = "in.txt:1:5: warning: CR CR LF: segcheck ends the line at the first CR and "
                       "skips the CR LF behind it as an empty line (were the line ends converted "
                       "to CR LF twice?); 2 in all\n" +
                       kSummaryAbc + "0 errors, 1 warning\n"},
    {.name = "a CR CR followed by more than LF",
     .instance = "abc.\r\rabc\r\n",
     .exitStatus = 1,
     .standardOutput = "in.txt:1:5: error: CR not followed by LF: segcheck ends a line at the CR, "
                       "but lines must end with CR LF; 2 lone CRs in all\n"
                       "in.txt:1:6: warning: 1 blank before the word 'abc' (segcheck skips it)\n" +
                       kSummaryAbc + "1 error, 1 warning\n"},
    {.name = "CR CR CR LF",
     .instance = "abc.\r\r\r\nabc\r\n",
     .exitStatus = 1,
     .standardOutput = "in.txt:1:5: error: CR not followed by LF: segcheck ends a line at the CR, "
                       "but lines must end with CR LF\n"
                       "in.txt:1:6: warning: CR CR LF: segcheck ends the line at the first CR and "
                       "skips the CR LF behind it as an empty line (were the line ends converted "
                       "to CR LF twice?)\n" +
                       kSummaryAbc + "1 error, 1 warning\n"},
    {.name = "text of 32,050 bytes in UTF-8 letters",
     .instance =
         [] {
           std::string text;
           for (int k = 0; k < 16025; ++k) text += "\xc8\x99";
           return lines({text + ".", "\xc8\x99"});
         }(),
     .exitStatus = 1,
     .standardOutput = "in.txt:1:32050: error: the text holds 32050 bytes (16025 letters of "
                       "UTF-8), 1 more than the 32,049 bytes segcheck takes; segcheck stops with "
                       "run-time error 201\n"
                       "in.txt: segcheck refuses the instance (run-time error 201); 1 error, 0 "
                       "warnings\n"},
    {.name = "text line without its full stop, over 32,050 bytes",
     .instance = lines({std::string(32100, 'a'), "a"}),
     .exitStatus = 1,
     .standardOutput = "in.txt:1:32050: error: line 1 holds 32100 bytes and no closing '.' within "
                       "the 32,050 bytes segcheck takes for the text and its '.'; segcheck stops "
                       "with run-time error 201\n"
                       "in.txt: segcheck refuses the instance (run-time error 201); 1 error, 0 "
                       "warnings\n"},
    {.name = "LF line ends throughout a long text",
     .instance = std::string(32049, 'a') + ".\na\n",
     .exitStatus = 1,
     .standardOutput =
         "in.txt:1:32051: error: line ends with LF alone: segcheck needs CR LF (to it a lone LF is "
         "an ordinary byte, so this line runs on into the next); 2 lone LFs in all\n"
         "in.txt:1:32051: error: the text line ends with LF alone, so segcheck reads the "
         "following lines as text and finds no closing '.' within 32,050 bytes; segcheck stops "
         "with run-time error 201\n"
         "in.txt: segcheck refuses the instance (run-time error 201); 2 errors, 0 warnings\n"},
    {.name = "a word of 14 letters in 18 bytes",
     .instance = lines({"ab.", "ab",
                        "transf\xc4\x83g\xc4\x83r\xc4\x83\xc8\x99"
                        "an"}),
     .standardOutput =
         "in.txt:3:1: warning: word 'transf\xc4\x83g\xc4\x83r\xc4\x83\xc8\x99"
         "an' is 14 "
         "letters but 18 bytes in UTF-8: longer than 16 bytes, so segcheck never finds it\n"
         "in.txt: text 2 bytes, 2 dictionary lines, 1 distinct usable word, least word count 1; 0 "
         "errors, 1 warning\n"},
    {.name = "a text that is not UTF-8 is noted once",
     .instance = lines({"a\xff"
                        "b\xfe.",
                        "a", "\xff", "b", "\xfe"}),
     .standardOutput =
         "in.txt:1:2: note: the text is not valid UTF-8 (the first byte that is no part of a "
         "UTF-8 letter is text byte 2): legal, segcheck compares bytes, but letters are counted "
         "as bytes there\n"
         "in.txt: text 4 bytes (not UTF-8), 4 dictionary lines, 4 distinct usable words, least "
         "word count 4; 0 errors, 0 warnings, 1 note\n"},
    // Many findings of a kind: the first three and a count of the rest.
    {.name = "summarised by kind",
     .instance = kMany,
     .standardOutput =
         "in.txt:8:1: warning: repeated word 'ab' (first on line 2)\n"
         "in.txt:9:1: warning: repeated word 'ab' (first on line 2)\n"
         "in.txt:10:1: warning: repeated word 'ab' (first on line 2)\n"
         "in.txt: and 1 more of 4 warnings: repeated word (--all lists every finding)\n"
         "in.txt:3:1: note: word 'c' occurs nowhere in the text\n"
         "in.txt:4:1: note: word 'd' occurs nowhere in the text\n"
         "in.txt:5:1: note: word 'e' occurs nowhere in the text\n"
         "in.txt: and 2 more of 5 notes: word occurs nowhere in the text (--all lists every "
         "finding)\n" +
         kSummaryMany + "0 errors, 4 warnings, 5 notes\n"},
    {.name = "all",
     .instance = kMany,
     .arguments = {"--all", "in.txt"},
     .standardOutput = "in.txt:3:1: note: word 'c' occurs nowhere in the text\n"
                       "in.txt:4:1: note: word 'd' occurs nowhere in the text\n"
                       "in.txt:5:1: note: word 'e' occurs nowhere in the text\n"
                       "in.txt:6:1: note: word 'f' occurs nowhere in the text\n"
                       "in.txt:7:1: note: word 'g' occurs nowhere in the text\n"
                       "in.txt:8:1: warning: repeated word 'ab' (first on line 2)\n"
                       "in.txt:9:1: warning: repeated word 'ab' (first on line 2)\n"
                       "in.txt:10:1: warning: repeated word 'ab' (first on line 2)\n"
                       "in.txt:11:1: warning: repeated word 'ab' (first on line 2)\n" +
                       kSummaryMany + "0 errors, 4 warnings, 5 notes\n"},
    {.name = "quiet",
     .instance = kMany,
     .arguments = {"--quiet", "in.txt"},
     .standardOutput = kSummaryMany + "0 errors, 4 warnings, 5 notes\n"},
    {.name = "werror counts warnings, not notes",
     .instance = kMany,
     .arguments = {"--quiet", "--werror", "in.txt"},
     .exitStatus = 1,
     .standardOutput = kSummaryMany + "4 errors, 0 warnings, 5 notes\n"},
    {.name = "expect no solution, and there is none",
     .instance = lines({"abc.", "ab", "bc"}),
     .arguments = {"--expect-no-solution", "in.txt"},
     .standardOutput = "in.txt: text 3 bytes, 2 dictionary lines, 2 distinct usable words, no "
                       "segmentation, as expected; 0 errors, 0 warnings\n"},
    {.name = "expect no solution, and there is one",
     .instance = kAbc,
     .arguments = {"--expect-no-solution", "in.txt"},
     .exitStatus = 1,
     .standardOutput = "in.txt:1:1: error: the text has a segmentation (least word count 2), but "
                       "--expect-no-solution says it has none: segcheck accepts a least "
                       "segmentation, not '0'\n"
                       "in.txt: text 3 bytes, 5 dictionary lines, 5 distinct usable words, least "
                       "word count 2; 1 error, 0 warnings\n"},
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

// Several files in one call: a report each, then the total; the exit status
// tells the worst of them.
TEST(SegvalidateFiles, OneSummaryLineEachAndATotal) {
  const ScratchDir dir;
  dir.write("a.txt", kAbc);
  dir.write("b.txt", kMany);
  dir.write("c.txt", lines({"abc", "a"}));
  ProcessOptions options;
  options.workingDirectory = dir.path();
  const std::string a =
      "a.txt: text 3 bytes, 5 dictionary lines, 5 distinct usable words, least word count 2; 0 "
      "errors, 0 warnings\n";
  const std::string b =
      "b.txt: text 2 bytes, 10 dictionary lines, 1 distinct usable word, least word count 1; 0 "
      "errors, 4 warnings, 5 notes\n";
  const std::string c =
      "c.txt: segcheck refuses the instance (run-time error 100); 1 error, 0 warnings\n";

  ProcessResult result =
      runProcess(toolPath("segvalidate"), {"--quiet", "a.txt", "b.txt"}, options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput,
            a + b + "segvalidate: 2 files, 0 with errors; 0 errors, 4 warnings, 5 notes in all\n");

  result = runProcess(toolPath("segvalidate"), {"--quiet", "c.txt", "a.txt", "c.txt"}, options);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(
      result.standardOutput,
      c + a + c + "segvalidate: 3 files, 2 with errors; 2 errors, 0 warnings, 0 notes in all\n");

  result = runProcess(toolPath("segvalidate"), {"--quiet", "a.txt", "none.txt", "c.txt"}, options);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.standardOutput,
            a + c +
                "segvalidate: 3 files, 1 with errors, 1 not read; 1 error, 0 warnings, 0 notes in "
                "all\n");
  EXPECT_EQ(result.standardError,
            "segvalidate: cannot open instance file 'none.txt': No such file or directory\n");

  // Without --quiet each file's findings come before its summary line.
  result = runProcess(toolPath("segvalidate"), {"c.txt", "a.txt"}, options);
  EXPECT_EQ(result.standardOutput,
            "c.txt:1:4: error: line 1 does not end with '.': the text must be closed by '.' "
            "directly before its CR LF; segcheck stops with run-time error 100\n" +
                c + a +
                "segvalidate: 2 files, 1 with errors; 1 error, 0 warnings, 0 notes in all\n");
}

// A real dictionary gives tens of thousands of findings; by default each
// kind shows three and a count, so the report fits a screen.
TEST(SegvalidateSummary, ALargeDictionaryFitsAScreen) {
  std::vector<std::string> each = {std::string(2000, 'a') + "."};
  for (int k = 0; k < 3000; ++k) {
    // Appended, not "w" + ...: g++ 12 warns (-Wrestrict) about "..." + temporary.
    each.push_back(std::string("w").append(std::to_string(k)));       // occurs nowhere
    each.push_back("a");                                              // repeated but once
    each.push_back(std::string(17, 'a').append(std::to_string(k)));   // over 16 bytes
    each.push_back(std::string(" b").append(std::to_string(k % 7)));  // a blank before it
    each.push_back("");                                               // empty line
  }
  const ScratchDir dir;
  dir.write("in.txt", lines(each));
  ProcessOptions options;
  options.workingDirectory = dir.path();
  const ProcessResult summarised = runProcess(toolPath("segvalidate"), {"in.txt"}, options);
  const ProcessResult all = runProcess(toolPath("segvalidate"), {"--all", "in.txt"}, options);
  const auto lineCount = [](const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
  };
  // Four kinds of warning and one of note: four lines each, and the summary.
  EXPECT_EQ(lineCount(summarised.standardOutput), 5 * 4 + 1) << summarised.standardOutput;
  EXPECT_EQ(lineCount(all.standardOutput), 3000 * 4 + 2992 + 3007 + 1);
  const std::string summary =
      "in.txt: text 2000 bytes, 12000 dictionary lines, 1 distinct usable word, least word count "
      "2000; 0 errors, 14992 warnings, 3007 notes\n";
  EXPECT_TRUE(summarised.standardOutput.ends_with(summary)) << summarised.standardOutput;
  EXPECT_TRUE(all.standardOutput.ends_with(summary));
}

class ValidateTest : public testing::TestWithParam<ToolCase> {};

TEST_P(ValidateTest, RunsAsExpected) {
  EXPECT_EQ(runToolCase("segvalidate", GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Segvalidate, ValidateTest, testing::ValuesIn(kValidateCases),
                         NameOfCase());

}  // namespace
}  // namespace segcheck::test
