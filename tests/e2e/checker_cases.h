// The end-to-end table of the checker: every case names its files, its
// command line and everything the run must leave behind. The checker's own
// end-to-end test runs it; the judge adapters' agreement test runs the same
// instances and answers through each adapter.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/checker_case.h"
#include "support/checker_texts.h"

namespace segcheck::test {

inline std::string wrongByte(const std::string& answer, const std::string& text) {
  return fail("Caracter incorect : \"" + answer + "\" in loc de \"" + text + "\"");
}
// Text xab with the words ab and b: no segmentation exists.
inline const std::string kXab = lines({"xab.", "ab", "b"});
inline const std::string kEmptyText = lines({".", "a"});
inline const std::string k16 = "aaaaaaaaaaaaaaaa";
inline const std::string kSeventeen = lines({k16 + "a.", "a", k16});
// 40 letters a, with the word a only.
inline const std::string kForty = lines({std::string(40, 'a') + ".", "a"});
// A 16-letter text spelled only by single letters.
inline const std::string kAlphabet = lines({"abcdefghijklmnop.", "a", "b", "c", "d", "e", "f", "g",
                                            "h", "i", "j", "k", "l", "m", "n", "o", "p"});

// Runs that end with a verdict.
inline const std::vector<CheckerCase> kVerdictCases = {
    {.name = "least answer", .instance = kAbc, .answer = "a bc.", .verdict = kOk},
    {.name = "other least answer", .instance = kAbc, .answer = "ab c.", .verdict = kOk},
    {.name = "space before full stop", .instance = kAbc, .answer = "a bc .", .verdict = kOk},
    {.name = "bytes after full stop", .instance = kAbc, .answer = "a bc.xyz", .verdict = kOk},
    {.name = "line end after full stop", .instance = kAbc, .answer = "a bc.\r\n", .verdict = kOk},
    {.name = "not least",
     .instance = kAbc,
     .answer = "a b c.",
     .standardError = rejected("the answer uses 3 words where 2 are enough; at answer byte 6 "
                               "(after word 3), the closing \".\""),
     .verdict = fail("Numarul de cuvinte nu e minim ")},
    {.name = "word not in dictionary",
     .instance = kAbc,
     .answer = "abc.",
     .standardError = rejected("the answer word \"abc\" is not a dictionary word; at answer byte 1 "
                               "(word 1), text byte 1: |abc|."),
     .verdict = fail("Cuvantul : abc nu exista in dictionar")},
    {.name = "leading space",
     .instance = kAbc,
     .answer = " a bc.",
     .standardError = rejected(
         "the answer begins with a space; at answer byte 1 (before any word), text byte 1: |abc."),
     .verdict = fail("Mai multe spatii la rand sau spatiu la inceput")},
    {.name = "two spaces",
     .instance = kAbc,
     .answer = "a  bc.",
     .standardError =
         rejected("two spaces in a row; at answer byte 3 (after word 1), text byte 2: a|bc."),
     .verdict = fail("Mai multe spatii la rand sau spatiu la inceput")},
    {.name = "two spaces before full stop",
     .instance = kAbc,
     .answer = "a bc  .",
     .standardError =
         rejected("two spaces in a row; at answer byte 6 (after word 2), text byte 4: abc|."),
     .verdict = fail("Mai multe spatii la rand sau spatiu la inceput")},
    {.name = "ends early",
     .instance = kAbc,
     .answer = "a.",
     .standardError = rejected("the answer\'s closing \".\" comes before the whole text is "
                               "spelled; at answer byte 2 (after word 1), text byte 2: a|bc."),
     .verdict = fail("Sirul s-a terminat prea repede")},
    {.name = "only full stop",
     .instance = kAbc,
     .answer = ".",
     .standardError = rejected("the answer\'s closing \".\" comes before the whole text is "
                               "spelled; at answer byte 1 (before any word), text byte 1: |abc."),
     .verdict = fail("Sirul s-a terminat prea repede")},
    {.name = "runs past text",
     .instance = kAbc,
     .answer = "a bcd.",
     .standardError =
         rejected("the answer goes on with \"d\" where the text has ended (its closing \".\" was "
                  "expected); at answer byte 5 (word 2), text byte 4: abc|.|"),
     .verdict = wrongByte("d", ".")},
    {.name = "no full stop",
     .instance = kAbc,
     .answer = "a bc",
     .standardError =
         rejected("the answer ends without its closing \".\"; the output ended at answer "
                  "byte 5 (word 2), text byte 4: abc|.|"),
     .verdict = wrongByte("\x1a", ".")},
    {.name = "line break inside",
     .instance = kAbc,
     .answer = "a\r\nbc.",
     .standardError = rejected("the answer has \"\\r\" where the text has \"b\"; at answer byte 2 "
                               "(word 1), text byte 2: a|b|c."),
     .verdict = wrongByte("\r", "b")},
    {.name = "empty answer",
     .instance = kAbc,
     .answer = "",
     .standardError =
         rejected("the answer ends where the text goes on with \"a\"; the output ended at "
                  "answer byte 1 (word 1), text byte 1: |a|bc."),
     .verdict = wrongByte("\x1a", "a")},
    {.name = "no-solution mark where a segmentation exists",
     .instance = kAbc,
     .answer = "0",
     .standardError = rejected("the answer has \"0\" where the text has \"a\"; at answer byte 1 "
                               "(word 1), text byte 1: |a|bc."),
     .verdict = wrongByte("0", "a")},
    {.name = "case matters",
     .instance = kAbc,
     .answer = "A bc.",
     .standardError =
         rejected("the answer has \"A\" where the text has \"a\"; at answer byte 1 (word 1), "
                  "text byte 1: |a|bc."),
     .verdict = wrongByte("A", "a")},
    {.name = "byte above 127",
     .instance = kAbc,
     .answer = "a b\xff.",
     .standardError = rejected("the answer has \"\\xff\" where the text has \"c\"; at answer byte "
                               "4 (word 2), text byte 3: ab|c|."),
     .verdict = wrongByte("\xff", "c")},
    {.name = "word of 17 letters",
     .instance = kSeventeen,
     .answer = k16 + "a.",
     .standardError = rejected(
         "an answer word is longer than 16 bytes; at answer byte 1 (word 1), text byte 1: |" + k16 +
         "a|."),
     .verdict = fail("Cuvant mai mare de 16 caractere")},
    {.name = "word of 17 letters before a space",
     .instance = kSeventeen,
     .answer = k16 + "a .",
     .standardError = rejected(
         "an answer word is longer than 16 bytes; at answer byte 1 (word 1), text byte 1: |" + k16 +
         "a|."),
     .verdict = fail("Cuvant mai mare de 16 caractere")},
    // The excerpt marks the first 17 bytes of an over-long word.
    {.name = "word of 40 letters",
     .instance = kForty,
     .answer = std::string(40, 'a') + ".",
     .standardError =
         rejected("an answer word is longer than 16 bytes; at answer byte 1 (word 1), "
                  "text byte 1: |" +
                  std::string(17, 'a') + "\xe2\x80\xa6|" + std::string(12, 'a') + "\xe2\x80\xa6"),
     .verdict = fail("Cuvant mai mare de 16 caractere")},
    {.name = "word of 16 letters first",
     .instance = kSeventeen,
     .answer = k16 + " a.",
     .verdict = kOk},
    {.name = "word of 16 letters last",
     .instance = kSeventeen,
     .answer = "a " + k16 + ".",
     .verdict = kOk},
    {.name = "16 letters not in dictionary",
     .instance = kAlphabet,
     .answer = "abcdefghijklmnop.",
     .standardError = rejected("the answer word \"abcdefghijklmnop\" is not a dictionary word; at "
                               "answer byte 1 (word 1), text byte 1: |abcdefghijklmnop|."),
     .verdict = fail("Cuvantul : abcdefghijklmnop nu exista in dictionar")},
    {.name = "no solution answered", .instance = kXab, .answer = "0", .verdict = kOk},
    {.name = "no solution with line end", .instance = kXab, .answer = "0\r\n", .verdict = kOk},
    {.name = "no solution with trailing bytes",
     .instance = kXab,
     .answer = "0 abc",
     .verdict = kOk},
    {.name = "no solution, empty answer",
     .instance = kXab,
     .answer = "",
     .standardError = rejected("the answer is empty; the text has no segmentation, so the answer "
                               "must be \"0\"; the output ended at answer byte 1"),
     .verdict = fail("Pentru cazul dat nu exista solutie")},
    {.name = "no solution, leading space",
     .instance = kXab,
     .answer = " 0",
     .standardError = rejected("the answer begins with \" \"; the text has no segmentation, so the "
                               "answer must be \"0\"; at answer byte 1"),
     .verdict = fail("Pentru cazul dat nu exista solutie")},
    {.name = "no solution, words given",
     .instance = kXab,
     .answer = "x ab.",
     .standardError = rejected("the answer begins with \"x\"; the text has no segmentation, so the "
                               "answer must be \"0\"; at answer byte 1"),
     .verdict = fail("Pentru cazul dat nu exista solutie")},
    {.name = "empty text", .instance = kEmptyText, .answer = ".", .verdict = kOk},
    {.name = "empty text, space",
     .instance = kEmptyText,
     .answer = " .",
     .standardError = rejected(
         "the answer begins with a space; at answer byte 1 (before any word), text byte 1: |."),
     .verdict = fail("Mai multe spatii la rand sau spatiu la inceput")},
    {.name = "empty text, no-solution mark",
     .instance = kEmptyText,
     .answer = "0",
     .standardError =
         rejected("the answer goes on with \"0\" where the text has ended (its closing \".\" was "
                  "expected); at answer byte 1 (word 1), text byte 1: |.|"),
     .verdict = wrongByte("0", ".")},
    {.name = "missing answer file",
     .instance = kAbc,
     .answer = std::nullopt,
     .standardError =
         rejected("the answer file \'{dir}/ans.txt\' cannot be opened: No such file or directory"),
     .verdict = fail("Nu exista fisier de iesire")},
    {.name = "answer file is a directory",
     .instance = kAbc,
     .answer = std::nullopt,
     .arguments = {"{dir}/in.txt", "x", "{dir}", "x", "{dir}/out.txt"},
     .standardError = rejected("the answer file \'{dir}\' cannot be opened: Is a directory"),
     .verdict = fail("Nu exista fisier de iesire")},
    {.name = "earlier verdict file emptied",
     .instance = kAbc,
     .answer = "a bc.",
     .earlierVerdict = std::string(300, 'z'),
     .verdict = kOk},
    {.name = "more than five words",
     .instance = kAbc,
     .answer = "ab c.",
     .arguments = {"{dir}/in.txt", "x", "{dir}/ans.txt", "x", "{dir}/out.txt", "{dir}/six",
                   "seven"},
     .verdict = kOk},
    {.name = "tabs, several blanks and leading blanks",
     .instance = kAbc,
     .answer = "a b c.",
     .arguments = {"  \t{dir}/in.txt\tx", "", "  {dir}/ans.txt  x\t\t{dir}/out.txt"},
     .standardError = rejected("the answer uses 3 words where 2 are enough; at answer byte 6 "
                               "(after word 3), the closing \".\""),
     .verdict = fail("Numarul de cuvinte nu e minim ")},
    {.name = "verdict to standard output when the fifth word is missing",
     .instance = kAbc,
     .answer = "abc.",
     .arguments = {"{dir}/in.txt", "x", "{dir}/ans.txt", "x"},
     .standardOutput = fail("Cuvantul : abc nu exista in dictionar"),
     .standardError = rejected("the answer word \"abc\" is not a dictionary word; at answer byte 1 "
                               "(word 1), text byte 1: |abc|.")},
    // The instance takes standard input to its end, so the answer read from
    // it next is empty.
    {.name = "no words at all: instance and answer from standard input",
     .instance = std::nullopt,
     .answer = std::nullopt,
     .arguments = {},
     .standardInput = kAbc,
     .standardOutput = wrongByte("\x1a", "a"),
     .standardError = rejected("the answer ends where the text goes on with \"a\"; the output "
                               "ended at answer byte 1 (word 1), text byte 1: |a|bc.")},
    {.name = "quotation mark in a name",
     .instance = kAbc,
     .answer = "ab c.",
     .arguments = {"{dir}/in.txt", "x", "{dir}/an\"s.txt", "x", "{dir}/out.txt"},
     .answerFile = "an\"s.txt",
     .verdict = kOk},
    {.name = "name of 100 characters used whole",
     .instance = kAbc,
     .answer = "ab c.",
     .arguments = {"{dir}/in.txt", "x", "{dir}/ans.txt", "x", "{dir}/" + std::string(100, 'v')},
     .verdictFile = std::string(100, 'v'),
     .verdict = kOk},
};

// Runs that end with a run-time error stop.
// Runs that end with a run-time error stop.
inline const std::vector<CheckerCase> kStopCases = {
    {.name = "missing instance",
     .instance = std::nullopt,
     .answer = "a bc.",
     .exitStatus = 2,
     .standardOutput = runtimeError("002"),
     .standardError =
         "segcheck: cannot open instance file '{dir}/in.txt': No such file or directory\n"},
    {.name = "missing instance leaves earlier verdict",
     .instance = std::nullopt,
     .answer = "a bc.",
     .earlierVerdict = "PCT=10 OK\r\n",
     .exitStatus = 2,
     .standardOutput = runtimeError("002"),
     .standardError =
         "segcheck: cannot open instance file '{dir}/in.txt': No such file or directory\n"},
    {.name = "instance in missing directory",
     .instance = kAbc,
     .answer = "a bc.",
     .arguments = {"{dir}/nowhere/in.txt", "x", "{dir}/ans.txt", "x", "{dir}/out.txt"},
     .exitStatus = 3,
     .standardOutput = runtimeError("003"),
     .standardError =
         "segcheck: cannot open instance file '{dir}/nowhere/in.txt': No such file or directory\n"},
    {.name = "instance is a directory",
     .instance = kAbc,
     .answer = "a bc.",
     .arguments = {"{dir}", "x", "{dir}/ans.txt", "x", "{dir}/out.txt"},
     .exitStatus = 5,
     .standardOutput = runtimeError("005"),
     .standardError = "segcheck: cannot open instance file '{dir}': Is a directory\n"},
    {.name = "verdict in missing directory after an accepted answer",
     .instance = kAbc,
     .answer = "a bc.",
     .arguments = {"{dir}/in.txt", "x", "{dir}/ans.txt", "x", "{dir}/nowhere/out.txt"},
     .exitStatus = 3,
     .standardOutput = runtimeError("003"),
     .standardError = "segcheck: cannot create verdict file '{dir}/nowhere/out.txt': No such "
                      "file or directory\n"},
    {.name = "verdict in missing directory after a fault",
     .instance = kAbc,
     .answer = "abc.",
     .arguments = {"{dir}/in.txt", "x", "{dir}/ans.txt", "x", "{dir}/nowhere/out.txt"},
     .exitStatus = 3,
     .standardOutput = runtimeError("003"),
     .standardError = "segcheck: cannot create verdict file '{dir}/nowhere/out.txt': No such "
                      "file or directory\n"},
    {.name = "first line without full stop",
     .instance = lines({"abc", "a"}),
     .answer = "a.",
     .earlierVerdict = "old\r\n",
     .exitStatus = 100,
     .standardOutput = runtimeError("100"),
     .standardError = "segcheck: the instance's first line has no closing '.' (lines must end "
                      "with CR LF)\n"},
    {.name = "line ends of LF alone",
     .instance = "abc.\na\nb\n",
     .answer = "a.",
     .exitStatus = 100,
     .standardOutput = runtimeError("100"),
     .standardError = "segcheck: the instance's first line has no closing '.' (lines must end "
                      "with CR LF)\n"},
    {.name = "empty instance",
     .instance = "",
     .answer = "a.",
     .exitStatus = 100,
     .standardOutput = runtimeError("100"),
     .standardError = "segcheck: the instance's first line has no closing '.' (lines must end "
                      "with CR LF)\n"},
    {.name = "text too long",
     .instance = lines({std::string(32050, 'a') + ".", "a"}),
     .answer = "a.",
     .exitStatus = 201,
     .standardOutput = runtimeError("201"),
     .standardError = "segcheck: the instance's text is longer than 32049 bytes\n"},
};

}  // namespace segcheck::test
