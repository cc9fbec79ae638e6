// The judge adapters run as their judges run them: Kattis/DOMjudge with the
// contestant's output on standard input and a feedback directory given with
// a trailing slash, testlib with INPUT OUTPUT ANSWER [REPORT], CMS with
// INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT. Exit status, standard output,
// standard error and every feedback or report file are checked byte for
// byte.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "e2e/checker_cases.h"
#include "support/adapter_case.h"
#include "support/case_name.h"

namespace segcheck::test {
namespace {

const char* const kKattis = "segcheck-kattis";
const char* const kTestlib = "segcheck-testlib";
const char* const kCms = "segcheck-cms";

const std::vector<std::string> kKattisLine = {"{dir}/in.txt", "{dir}/jury.txt", "{dir}/feedback/"};
const std::vector<std::string> kTestlibLine = {"{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt"};
const std::vector<std::string> kTestlibReportLine = {"{dir}/in.txt", "{dir}/out.txt",
                                                     "{dir}/jury.txt", "{dir}/report.txt"};
const std::vector<std::string> kCmsLine = {"{dir}/in.txt", "{dir}/jury.txt", "{dir}/out.txt"};

const std::string kJury = "a bc.";

// The reasons of the judge-side failures, as every adapter words them.
const std::string kNoInstance =
    "cannot open the instance '{dir}/in.txt': No such file or directory";
const std::string kInstanceIsDirectory =
    "cannot open the instance '{dir}/feedback': Is a directory";
const std::string kNoJury =
    "cannot open the jury answer '{dir}/jury.txt': No such file or directory";
const std::string kBrokenInstance =
    "run-time error 100 judging the jury answer '{dir}/jury.txt' on the instance '{dir}/in.txt': "
    "the instance's first line has no closing '.' (lines must end with CR LF)";
const std::string kTextTooLongInstance =
    "run-time error 201 judging the jury answer '{dir}/jury.txt' on the instance '{dir}/in.txt': "
    "the instance's text is longer than 32049 bytes";
const std::string kJuryRejected =
    "the checker rejects the jury answer '{dir}/jury.txt' on the instance '{dir}/in.txt': "
    "Numarul de cuvinte nu e minim ";
const std::string kStandardInputClosed =
    "run-time error 6 judging the contestant output (standard input) on the instance "
    "'{dir}/in.txt': cannot read answer file (standard input): Bad file descriptor";

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// One kind of rejection, made the same way for each adapter.
struct Rejection {
  const char* name;
  std::string instance;
  std::string jury;
  std::string answer;
  // As the adapters show it: the checker's message, escaped.
  std::string message;
  // The place line under it; empty: none.
  std::string place;
};

const std::vector<Rejection> kRejections = {
    {"not least", kAbc, kJury, "a b c.", "Numarul de cuvinte nu e minim ",
     "at answer byte 6 (after word 3), the closing \".\"; the answer uses 3 words where 2 are "
     "enough"},
    {"word not in dictionary", kAbc, kJury, "abc.", "Cuvantul : abc nu exista in dictionar",
     "at answer byte 1 (word 1), text byte 1: |abc|."},
    {"two spaces", kAbc, kJury, "a  bc.", "Mai multe spatii la rand sau spatiu la inceput",
     "at answer byte 3 (after word 1), text byte 2: a|bc."},
    {"ends early", kAbc, kJury, "a.", "Sirul s-a terminat prea repede",
     "at answer byte 2 (after word 1), text byte 2: a|bc."},
    {"word of 17 letters", kSeventeen, k16 + " a.", k16 + "a.", "Cuvant mai mare de 16 caractere",
     "at answer byte 1 (word 1), text byte 1: |" + k16 + "a|."},
    {"no solution", kXab, "0", "x ab.", "Pentru cazul dat nu exista solutie", "at answer byte 1"},
    {"no solution, empty output", kXab, "0", "", "Pentru cazul dat nu exista solutie",
     "the output ended at answer byte 1"},
    {"wrong letter", kAbc, kJury, "A bc.", "Caracter incorect : \"A\" in loc de \"a\"",
     "at answer byte 1 (word 1), text byte 1: |a|bc."},
    {"CR in the answer", kAbc, kJury, "a\r\nbc.", "Caracter incorect : \"\\r\" in loc de \"b\"",
     "at answer byte 2 (word 1), text byte 2: a|b|c."},
    {"LF in the answer", kAbc, kJury, "a\nbc.", "Caracter incorect : \"\\n\" in loc de \"b\"",
     "at answer byte 2 (word 1), text byte 2: a|b|c."},
    {"tab in the answer", kAbc, kJury, "a\tbc.", "Caracter incorect : \"\\t\" in loc de \"b\"",
     "at answer byte 2 (word 1), text byte 2: a|b|c."},
    // A byte 26 stored in the answer is a byte like any other ...
    {"byte 26 in the answer", kAbc, kJury,
     "a\x1a"
     "bc.",
     "Caracter incorect : \"\\x1a\" in loc de \"b\"",
     "at answer byte 2 (word 1), text byte 2: a|b|c."},
    // ... the 26 that stands for the answer's end says that the output ended.
    {"empty output", kAbc, kJury, "", "Caracter incorect : \"\\x1a\" in loc de \"a\"",
     "the output ended at answer byte 1 (word 1), text byte 1: |a|bc."},
    {"output ended before the full stop", kAbc, kJury, "a bc",
     "Caracter incorect : \"\\x1a\" in loc de \".\"",
     "the output ended at answer byte 5 (word 2), text byte 4: abc|.|"},
    {"byte 0", kAbc, kJury, std::string("a b\0.", 5),
     "Caracter incorect : \"\\x00\" in loc de \"c\"",
     "at answer byte 4 (word 2), text byte 3: ab|c|."},
    {"byte 255", kAbc, kJury, "a b\xff.", "Caracter incorect : \"\\xff\" in loc de \"c\"",
     "at answer byte 4 (word 2), text byte 3: ab|c|."},
    {"backslash", kAbc, kJury, "a b\\.", "Caracter incorect : \"\\\\\" in loc de \"c\"",
     "at answer byte 4 (word 2), text byte 3: ab|c|."},
    {"DEL byte", kAbc, kJury, "a b\x7f.", "Caracter incorect : \"\\x7f\" in loc de \"c\"",
     "at answer byte 4 (word 2), text byte 3: ab|c|."},
    // The text's own bytes are shown escaped as well, in both messages and
    // in the excerpt.
    {"text bytes above 127 in a word", lines({"\xe9\xe9.", "\xe9"}), "\xe9 \xe9.", "\xe9\xe9.",
     "Cuvantul : \\xe9\\xe9 nu exista in dictionar",
     "at answer byte 1 (word 1), text byte 1: |\\xe9\\xe9|."},
    {"text byte above 127 expected", lines({"\xe9\xe9.", "\xe9"}), "\xe9 \xe9.", "\xe9x",
     "Caracter incorect : \"x\" in loc de \"\\xe9\"",
     "at answer byte 2 (word 1), text byte 2: \\xe9|\\xe9|."},
    // Well-formed UTF-8 passes as it is ("\xc4\x83" is a-breve, "\xc8\x99"
    // s-comma); a letter's byte shown alone is not well-formed and is escaped,
    // while the excerpt marks the whole letter.
    {"UTF-8 letters in a word", lines({"\xc4\x83\xc8\x99.", "\xc4\x83", "\xc8\x99"}),
     "\xc4\x83 \xc8\x99.", "\xc4\x83\xc8\x99.",
     "Cuvantul : \xc4\x83\xc8\x99 nu exista in dictionar",
     "at answer byte 1 (word 1), text byte 1: |\xc4\x83\xc8\x99|."},
    {"first byte of a UTF-8 letter expected", lines({"\xc4\x83\xc8\x99.", "\xc4\x83", "\xc8\x99"}),
     "\xc4\x83 \xc8\x99.", "x", "Caracter incorect : \"x\" in loc de \"\\xc4\"",
     "at answer byte 1 (word 1), text byte 1: |\xc4\x83|\xc8\x99."},
    {"split letter: second byte of a UTF-8 letter expected",
     lines({"\xc4\x83\xc8\x99.", "\xc4\x83", "\xc8\x99"}), "\xc4\x83 \xc8\x99.", "\xc4x",
     "Caracter incorect : \"x\" in loc de \"\\x83\"",
     "at answer byte 2 (word 1), text byte 2: |\xc4\x83|\xc8\x99."},
    // Twelve bytes after the place end inside an a-breve: the excerpt takes
    // the whole letter.
    {"a letter at the excerpt's end",
     lines({"xx" + repeated("\xc4\x83", 7) + ".", "x", "\xc4\x83"}),
     "x x" + repeated(" \xc4\x83", 7) + ".", "y", "Caracter incorect : \"y\" in loc de \"x\"",
     "at answer byte 1 (word 1), text byte 1: |x|x" + repeated("\xc4\x83", 6) + "\xe2\x80\xa6"},
    // "z\xc4\x83pad\xc4\x83" is z-a-breve-pad-a-breve, "culeag\xc4\x83"
    // culeag-a-breve: twelve bytes back from the place fall inside the first
    // a-breve, so the excerpt begins after it.
    {"Romanian words, a letter without its diacritic",
     lines({"z\xc4\x83pad\xc4\x83"
            "culeag\xc4\x83.",
            "z\xc4\x83pad\xc4\x83", "culeag\xc4\x83"}),
     "z\xc4\x83pad\xc4\x83 culeag\xc4\x83.", "z\xc4\x83pad\xc4\x83 culeaga.",
     "Caracter incorect : \"a\" in loc de \"\\xc4\"",
     "at answer byte 16 (word 2), text byte 15: \xe2\x80\xa6pad\xc4\x83"
     "culeag|\xc4\x83|."},
};

// The feedback of a rejection as a judge shows it: the message, then the
// place line when there is one.
std::string feedback(const Rejection& r) {
  return r.place.empty() ? r.message : r.message + "\n" + r.place;
}

// CMS shows the first line of standard error to the contestant and each
// "ADMIN_MESSAGE: " line to the admins.
std::string cmsFeedback(const Rejection& r) {
  return r.place.empty() ? r.message + "\n" : r.message + "\nADMIN_MESSAGE: " + r.place + "\n";
}

std::vector<AdapterCase> rejectionCases() {
  // The names of the cases with a testlib report, kept while the cases live.
  static std::deque<std::string> reportNames;
  std::vector<AdapterCase> cases;
  for (const Rejection& r : kRejections) {
    reportNames.push_back(std::string(r.name) + ", report");
    cases.push_back({.name = r.name,
                     .tool = kKattis,
                     .arguments = kKattisLine,
                     .instance = r.instance,
                     .jury = r.jury,
                     .standardInput = r.answer,
                     .exitStatus = 43,
                     .judgeMessage = feedback(r) + "\n"});
    cases.push_back({.name = r.name,
                     .tool = kTestlib,
                     .arguments = kTestlibLine,
                     .instance = r.instance,
                     .jury = r.jury,
                     .contestant = r.answer,
                     .exitStatus = 1,
                     .standardError = "wrong answer " + feedback(r) + "\n"});
    cases.push_back({.name = reportNames.back().c_str(),
                     .tool = kTestlib,
                     .arguments = kTestlibReportLine,
                     .instance = r.instance,
                     .jury = r.jury,
                     .contestant = r.answer,
                     .exitStatus = 1,
                     .standardError = "\nSee file to check exit message\n",
                     .report = feedback(r)});
    cases.push_back({.name = r.name,
                     .tool = kCms,
                     .arguments = kCmsLine,
                     .instance = r.instance,
                     .jury = r.jury,
                     .contestant = r.answer,
                     .standardOutput = "0.0\n",
                     .standardError = cmsFeedback(r)});
  }
  return cases;
}

std::string kattisError(const std::string& reason) {
  return "segcheck-kattis: " + reason + "\n";
}

const std::vector<AdapterCase> kKattisCases = {
    {.name = "accepted",
     .tool = kKattis,
     .arguments = kKattisLine,
     .instance = kAbc,
     .jury = kJury,
     .standardInput = "ab c.",
     .exitStatus = 42},
    {.name = "accepted, no solution",
     .tool = kKattis,
     .arguments = kKattisLine,
     .instance = kXab,
     .jury = "0\r\n",
     .standardInput = "0\r\n",
     .exitStatus = 42},
    // DOMjudge passes the problem's validator flags behind the directory.
    {.name = "further arguments ignored",
     .tool = kKattis,
     .arguments = {"{dir}/in.txt", "{dir}/jury.txt", "{dir}/feedback/", "case_sensitive",
                   "space_change_sensitive"},
     .instance = kAbc,
     .jury = kJury,
     .standardInput = "a b c.",
     .exitStatus = 43,
     .judgeMessage = "Numarul de cuvinte nu e minim \nat answer byte 6 (after word 3), the closing "
                     "\".\"; the answer uses 3 words where 2 are enough\n"},
    {.name = "feedback directory without trailing slash",
     .tool = kKattis,
     .arguments = {"{dir}/in.txt", "{dir}/jury.txt", "{dir}/feedback"},
     .instance = kAbc,
     .jury = kJury,
     .standardInput = "abc.",
     .exitStatus = 43,
     .judgeMessage =
         "Cuvantul : abc nu exista in dictionar\nat answer byte 1 (word 1), text byte 1: |abc|.\n"},
    {.name = "names with blanks used whole",
     .tool = kKattis,
     .arguments = {"{dir}/in put.txt", "{dir}/jury.txt", "{dir}/feedback/"},
     .instance = kAbc,
     .jury = "a b c.",
     .instanceFile = "in put.txt",
     .standardInput = "a bc.",
     .exitStatus = 1,
     .standardError = kattisError(
         "the checker rejects the jury answer '{dir}/jury.txt' on the instance '{dir}/in put.txt'"
         ": Numarul de cuvinte nu e minim "),
     .judgeError =
         "the checker rejects the jury answer '{dir}/jury.txt' on the instance '{dir}/in put.txt'"
         ": Numarul de cuvinte nu e minim \n"},
    {.name = "standard input closed",
     .tool = kKattis,
     .arguments = kKattisLine,
     .instance = kAbc,
     .jury = kJury,
     .closeStandardInput = true,
     .exitStatus = 1,
     .standardError = kattisError(kStandardInputClosed),
     .judgeError = kStandardInputClosed + "\n"},
    {.name = "broken instance",
     .tool = kKattis,
     .arguments = kKattisLine,
     .instance = lines({"abc", "a"}),
     .jury = kJury,
     .standardInput = "a bc.",
     .exitStatus = 1,
     .standardError = kattisError(kBrokenInstance),
     .judgeError = kBrokenInstance + "\n"},
    {.name = "text too long",
     .tool = kKattis,
     .arguments = kKattisLine,
     .instance = lines({std::string(32050, 'a') + ".", "a"}),
     .jury = kJury,
     .standardInput = "a bc.",
     .exitStatus = 1,
     .standardError = kattisError(kTextTooLongInstance),
     .judgeError = kTextTooLongInstance + "\n"},
    {.name = "missing instance",
     .tool = kKattis,
     .arguments = kKattisLine,
     .instance = std::nullopt,
     .jury = kJury,
     .standardInput = "a bc.",
     .exitStatus = 1,
     .standardError = kattisError(kNoInstance),
     .judgeError = kNoInstance + "\n"},
    {.name = "wrong jury answer",
     .tool = kKattis,
     .arguments = kKattisLine,
     .instance = kAbc,
     .jury = "a b c.",
     .standardInput = "a bc.",
     .exitStatus = 1,
     .standardError = kattisError(kJuryRejected),
     .judgeError = kJuryRejected + "\n"},
    {.name = "missing jury answer",
     .tool = kKattis,
     .arguments = kKattisLine,
     .instance = kAbc,
     .jury = std::nullopt,
     .standardInput = "a bc.",
     .exitStatus = 1,
     .standardError = kattisError(kNoJury),
     .judgeError = kNoJury + "\n"},
    {.name = "feedback directory missing",
     .tool = kKattis,
     .arguments = {"{dir}/in.txt", "{dir}/jury.txt", "{dir}/nowhere/"},
     .instance = kAbc,
     .jury = kJury,
     .standardInput = "a b c.",
     .exitStatus = 1,
     .standardError = kattisError("cannot write '{dir}/nowhere/judgemessage.txt': No such file or "
                                  "directory") +
                      kattisError("cannot write '{dir}/nowhere/judgeerror.txt': No such file or "
                                  "directory")},
    {.name = "too few arguments",
     .tool = kKattis,
     .arguments = {"{dir}/in.txt", "{dir}/jury.txt"},
     .instance = kAbc,
     .jury = kJury,
     .standardInput = "a bc.",
     .exitStatus = 2,
     .standardError = "segcheck-kattis: 3 arguments needed, 2 given\n"
                      "Usage: segcheck-kattis INSTANCE JURY_ANSWER FEEDBACK_DIR [FLAGS ...] < "
                      "OUTPUT\n"
                      "Try 'segcheck-kattis --help' for more information.\n"},
    // An empty name would be the working directory; nothing is judged and
    // nothing written anywhere.
    {.name = "empty feedback directory",
     .tool = kKattis,
     .arguments = {"{dir}/in.txt", "{dir}/jury.txt", ""},
     .instance = kAbc,
     .jury = kJury,
     .standardInput = "abc.",
     .exitStatus = 1,
     .standardError = "segcheck-kattis: FEEDBACK_DIR (argument 3) is empty: the judge must name "
                      "the feedback folder\n"
                      "Usage: segcheck-kattis INSTANCE JURY_ANSWER FEEDBACK_DIR [FLAGS ...] < "
                      "OUTPUT\n"
                      "Try 'segcheck-kattis --help' for more information.\n"},
    // With the problem's validator flag team_feedback the team also gets the
    // message, never the place (which tells the jury's text).
    {.name = "team feedback flag",
     .tool = kKattis,
     .arguments = {"{dir}/in.txt", "{dir}/jury.txt", "{dir}/feedback/", "case_sensitive",
                   "team_feedback"},
     .instance = kAbc,
     .jury = kJury,
     .standardInput = "a\x01"
                      "bc.",
     .exitStatus = 43,
     .judgeMessage = "Caracter incorect : \"\\x01\" in loc de \"b\"\n"
                     "at answer byte 2 (word 1), text byte 2: a|b|c.\n",
     .teamMessage = "Caracter incorect : \"\\x01\" in loc de \"b\"\n"},
    {.name = "team feedback flag, accepted",
     .tool = kKattis,
     .arguments = {"{dir}/in.txt", "{dir}/jury.txt", "{dir}/feedback/", "team_feedback"},
     .instance = kAbc,
     .jury = kJury,
     .standardInput = "a bc.",
     .exitStatus = 42},
    {.name = "team feedback flag, judge-side failure",
     .tool = kKattis,
     .arguments = {"{dir}/in.txt", "{dir}/jury.txt", "{dir}/feedback/", "team_feedback"},
     .instance = kAbc,
     .jury = "a b c.",
     .standardInput = "a bc.",
     .exitStatus = 1,
     .standardError = kattisError(kJuryRejected),
     .judgeError = kJuryRejected + "\n"},
};

std::string fail(const std::string& reason) {
  return "FAIL " + reason + "\n";
}

const std::string kSeeReport = "\nSee file to check exit message\n";
const std::string kTestlibUsage =
    "FAIL Program must be run with the following arguments: [--testset testset] [--group group] "
    "<input-file> <output-file> <answer-file> [<report-file> [<-appes>]]\n"
    "Use \"--help\" to get help information\n";
const std::string kTestlibAppesUsage =
    "FAIL Program must be run with the following arguments: <input-file> <output-file> "
    "<answer-file> [<report-file> [<-appes>]]\n";
const std::string kXmlHeader = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
const std::string kCrRejection =
    "Caracter incorect : \"\\r\" in loc de \"c\"\n"
    "at answer byte 4 (word 2), text byte 3: ab|c|.";

// testlib's argument convention: the options taken out wherever they stand,
// 3 files, an optional report, an optional -appes; exit status, standard
// error and the report's bytes.
const std::vector<AdapterCase> kTestlibCases = {
    {.name = "accepted",
     .tool = kTestlib,
     .arguments = kTestlibLine,
     .instance = kAbc,
     .jury = kJury,
     .contestant = "ab c.",
     .standardError = "ok accepted\n"},
    {.name = "accepted, report",
     .tool = kTestlib,
     .arguments = kTestlibReportLine,
     .instance = kAbc,
     .jury = kJury,
     .contestant = "ab c.",
     .standardError = kSeeReport,
     .report = "accepted"},
    {.name = "accepted, XML report",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt", "{dir}/report.txt", "-appes"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "ab c.",
     .standardError = kSeeReport,
     .report = kXmlHeader + "<result outcome = \"accepted\">accepted</result>\n"},
    {.name = "rejected, XML report written with -APPES, message escaped",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt", "{dir}/report.txt", "-APPES"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "a b\r.",
     .exitStatus = 1,
     .standardError = kSeeReport,
     .report = kXmlHeader +
               "<result outcome = \"wrong-answer\">Caracter incorect : &quot;\\r&quot; in loc de "
               "&quot;c&quot;.at answer byte 4 (word 2), text byte 3: ab|c|.</result>\n"},
    {.name = "XML report, the characters XML reserves",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt", "{dir}/report.txt", "-appes"},
     .instance = lines({"<&>.", "<", "&", ">"}),
     .jury = "< & >.",
     .contestant = "<&>.",
     .exitStatus = 1,
     .standardError = kSeeReport,
     .report = kXmlHeader +
               "<result outcome = \"wrong-answer\">Cuvantul : &lt;&amp;&gt; nu exista in "
               "dictionar.at answer byte 1 (word 1), text byte 1: |&lt;&amp;&gt;|.</result>\n"},
    {.name = "rejected, report",
     .tool = kTestlib,
     .arguments = kTestlibReportLine,
     .instance = kAbc,
     .jury = kJury,
     .contestant = "a b\r.",
     .exitStatus = 1,
     .standardError = kSeeReport,
     .report = kCrRejection},
    {.name = "options first",
     .tool = kTestlib,
     .arguments = {"--testset", "tests", "--group", "1", "{dir}/in.txt", "{dir}/out.txt",
                   "{dir}/jury.txt", "{dir}/report.txt"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "a b\r.",
     .exitStatus = 1,
     .standardError = kSeeReport,
     .report = kCrRejection},
    {.name = "options last",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt", "--group", "2", "--testset",
                   "pretests"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "a b\r.",
     .exitStatus = 1,
     .standardError = "wrong answer " + kCrRejection + "\n"},
    {.name = "options between the files, XML report",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "--testset", "tests", "{dir}/out.txt", "{dir}/jury.txt",
                   "--group", "", "{dir}/report.txt", "-appes"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "ab c.",
     .standardError = kSeeReport,
     .report = kXmlHeader + "<result outcome = \"accepted\">accepted</result>\n"},
    {.name = "--testset without its value",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt", "{dir}/report.txt",
                   "--testset"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "ab c.",
     .exitStatus = 3,
     .standardError = "FAIL Expected non-empty testset after --testset command line parameter\n"
                      "FAIL Call register-function in the first line of the main "
                      "(registerTestlibCmd or other similar)\n"},
    {.name = "--testset with an empty value",
     .tool = kTestlib,
     .arguments = {"--testset", "", "{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "ab c.",
     .exitStatus = 3,
     .standardError = "FAIL Expected non-empty testset after --testset command line parameter\n"
                      "FAIL Call register-function in the first line of the main "
                      "(registerTestlibCmd or other similar)\n"},
    {.name = "--group without its value",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt", "--group"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "ab c.",
     .exitStatus = 3,
     .standardError = "FAIL Expected group after --group command line parameter\n"
                      "FAIL Call register-function in the first line of the main "
                      "(registerTestlibCmd or other similar)\n"},
    {.name = "a fifth argument other than -appes",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt", "{dir}/report.txt", "-xml"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "ab c.",
     .exitStatus = 3,
     .standardError = kTestlibAppesUsage},
    {.name = "six files",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt", "{dir}/report.txt", "-appes",
                   "extra"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "ab c.",
     .exitStatus = 3,
     .standardError = kTestlibUsage},
    {.name = "too few arguments",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/out.txt"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "a bc.",
     .exitStatus = 3,
     .standardError = kTestlibUsage},
    {.name = "too few files once the options are out",
     .tool = kTestlib,
     .arguments = {"--group", "{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "a bc.",
     .exitStatus = 3,
     .standardError = kTestlibUsage},
    {.name = "missing output",
     .tool = kTestlib,
     .arguments = kTestlibLine,
     .instance = kAbc,
     .jury = kJury,
     .contestant = std::nullopt,
     .exitStatus = 2,
     .standardError = "wrong output format Nu exista fisier de iesire\n"},
    {.name = "missing output, report",
     .tool = kTestlib,
     .arguments = kTestlibReportLine,
     .instance = kAbc,
     .jury = kJury,
     .contestant = std::nullopt,
     .exitStatus = 2,
     .standardError = kSeeReport,
     .report = "Nu exista fisier de iesire"},
    {.name = "missing output, XML report",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt", "{dir}/report.txt", "-appes"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = std::nullopt,
     .exitStatus = 2,
     .standardError = kSeeReport,
     .report = kXmlHeader +
               "<result outcome = \"presentation-error\">Nu exista fisier de iesire</result>\n"},
    {.name = "output is a directory",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/feedback", "{dir}/jury.txt"},
     .instance = kAbc,
     .jury = kJury,
     .exitStatus = 2,
     .standardError = "wrong output format Nu exista fisier de iesire\n"},
    {.name = "broken instance, report",
     .tool = kTestlib,
     .arguments = kTestlibReportLine,
     .instance = lines({"abc", "a"}),
     .jury = kJury,
     .contestant = "a bc.",
     .exitStatus = 3,
     .standardError = kSeeReport,
     .report = kBrokenInstance},
    {.name = "broken instance, XML report",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt", "{dir}/report.txt", "-appes"},
     .instance = lines({"abc", "a"}),
     .jury = kJury,
     .contestant = "a bc.",
     .exitStatus = 3,
     .standardError = kSeeReport,
     .report = kXmlHeader + "<result outcome = \"fail\">" + kBrokenInstance + "</result>\n"},
    {.name = "instance is a directory",
     .tool = kTestlib,
     .arguments = {"{dir}/feedback", "{dir}/out.txt", "{dir}/jury.txt"},
     .jury = kJury,
     .contestant = "a bc.",
     .exitStatus = 3,
     .standardError = fail(kInstanceIsDirectory)},
    {.name = "missing instance",
     .tool = kTestlib,
     .arguments = kTestlibLine,
     .instance = std::nullopt,
     .jury = kJury,
     .contestant = "a bc.",
     .exitStatus = 3,
     .standardError = fail(kNoInstance)},
    {.name = "wrong jury answer",
     .tool = kTestlib,
     .arguments = kTestlibLine,
     .instance = kAbc,
     .jury = "a b c.",
     .contestant = "a bc.",
     .exitStatus = 3,
     // testlib drops the blanks at the message's end.
     .standardError = fail(kJuryRejected.substr(0, kJuryRejected.size() - 1))},
    {.name = "instance converted to LF line ends",
     .tool = kTestlib,
     .arguments = kTestlibLine,
     .instance = "abc.\na\nbc\n",
     .jury = kJury,
     .contestant = "a bc.",
     .exitStatus = 3,
     .standardError = fail(
         "run-time error 100 judging the jury answer '{dir}/jury.txt' on the instance "
         "'{dir}/in.txt': the instance's first line has no closing '.' (lines must end with CR "
         "LF) (the instance's first line ends with LF alone, not CR LF: the test files were "
         "probably converted to LF line ends by the judge)")},
    {.name = "a CR LF instance refused without the line-end hint",
     .tool = kTestlib,
     .arguments = kTestlibLine,
     .instance = "abc\r\na\r\n",
     .jury = kJury,
     .contestant = "a bc.",
     .exitStatus = 3,
     .standardError = fail(
         "run-time error 100 judging the jury answer '{dir}/jury.txt' on the instance "
         "'{dir}/in.txt': the instance's first line has no closing '.' (lines must end with CR "
         "LF)")},
    {.name = "missing jury answer",
     .tool = kTestlib,
     .arguments = kTestlibLine,
     .instance = kAbc,
     .jury = std::nullopt,
     .contestant = "a bc.",
     .exitStatus = 3,
     .standardError = fail(kNoJury)},
    {.name = "report cannot be written",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/out.txt", "{dir}/jury.txt", "{dir}/nowhere/report.txt"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "a bc.",
     .exitStatus = 3,
     .standardError =
         fail("cannot write the report '{dir}/nowhere/report.txt': No such file or directory")},
};

std::string cmsError(const std::string& reason) {
  return "segcheck-cms: " + reason + "\n";
}

const std::vector<AdapterCase> kCmsCases = {
    {.name = "accepted",
     .tool = kCms,
     .arguments = kCmsLine,
     .instance = kAbc,
     .jury = kJury,
     .contestant = "a bc.\r\n",
     .standardOutput = "1.0\n",
     .standardError = "translate:success\n"},
    {.name = "accepted, empty text",
     .tool = kCms,
     .arguments = kCmsLine,
     .instance = kEmptyText,
     .jury = ".",
     .contestant = ".",
     .standardOutput = "1.0\n",
     .standardError = "translate:success\n"},
    {.name = "missing output",
     .tool = kCms,
     .arguments = kCmsLine,
     .instance = kAbc,
     .jury = kJury,
     .contestant = std::nullopt,
     .standardOutput = "0.0\n",
     .standardError = "Nu exista fisier de iesire\n"},
    {.name = "output is a directory",
     .tool = kCms,
     .arguments = {"{dir}/in.txt", "{dir}/jury.txt", "{dir}/feedback"},
     .instance = kAbc,
     .jury = kJury,
     .standardOutput = "0.0\n",
     .standardError = "Nu exista fisier de iesire\n"},
    {.name = "broken instance",
     .tool = kCms,
     .arguments = kCmsLine,
     .instance = lines({"abc", "a"}),
     .jury = kJury,
     .contestant = "a bc.",
     .exitStatus = 1,
     .standardError = cmsError(kBrokenInstance)},
    {.name = "missing instance",
     .tool = kCms,
     .arguments = kCmsLine,
     .instance = std::nullopt,
     .jury = kJury,
     .contestant = "a bc.",
     .exitStatus = 1,
     .standardError = cmsError(kNoInstance)},
    {.name = "wrong jury answer",
     .tool = kCms,
     .arguments = kCmsLine,
     .instance = kAbc,
     .jury = "a b c.",
     .contestant = "a bc.",
     .exitStatus = 1,
     .standardError = cmsError(kJuryRejected)},
    {.name = "missing jury answer",
     .tool = kCms,
     .arguments = kCmsLine,
     .instance = kAbc,
     .jury = std::nullopt,
     .contestant = "a bc.",
     .exitStatus = 1,
     .standardError = cmsError(kNoJury)},
    // CMS reads the score from standard output: one that cannot be written
    // must not pass for a verdict.
    {.name = "standard output closed",
     .tool = kCms,
     .arguments = kCmsLine,
     .instance = kAbc,
     .jury = kJury,
     .contestant = "a bc.",
     .closeStandardOutput = true,
     .exitStatus = 1,
     .standardError = cmsError("cannot write the score: Bad file descriptor")},
    {.name = "too few arguments",
     .tool = kCms,
     .arguments = {"{dir}/in.txt", "{dir}/jury.txt"},
     .instance = kAbc,
     .jury = kJury,
     .exitStatus = 2,
     .standardError = "segcheck-cms: 3 arguments needed, 2 given\n"
                      "Usage: segcheck-cms INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT\n"
                      "Try 'segcheck-cms --help' for more information.\n"},
};

class AdapterTest : public testing::TestWithParam<AdapterCase> {};

TEST_P(AdapterTest, RunsAsItsJudgeExpects) {
  EXPECT_EQ(runAdapterCase(GetParam()), "");
}

// The tool's name and the case's: one table runs under all three adapters.
std::string adapterCaseName(const testing::TestParamInfo<AdapterCase>& info) {
  return caseName(std::string(info.param.tool) + " " + info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Rejections, AdapterTest, testing::ValuesIn(rejectionCases()),
                         adapterCaseName);
INSTANTIATE_TEST_SUITE_P(Kattis, AdapterTest, testing::ValuesIn(kKattisCases), adapterCaseName);
INSTANTIATE_TEST_SUITE_P(Testlib, AdapterTest, testing::ValuesIn(kTestlibCases), adapterCaseName);
INSTANTIATE_TEST_SUITE_P(Cms, AdapterTest, testing::ValuesIn(kCmsCases), adapterCaseName);

}  // namespace
}  // namespace segcheck::test
