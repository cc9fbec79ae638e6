// The judge adapters run as their judges run them: Kattis/DOMjudge with the
// contestant's output on standard input and a feedback directory given with
// a trailing slash, testlib with INPUT OUTPUT ANSWER [REPORT], CMS with
// INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT. Exit status, standard output,
// standard error and every feedback or report file are checked byte for
// byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/checker_cases.h"
#include "support/adapter_case.h"
#include "support/case_name.h"
#include "textio/exit_codes.h"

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
    "the instance's text is longer than 32049 characters";
const std::string kJuryRejected =
    "the checker rejects the jury answer '{dir}/jury.txt' on the instance '{dir}/in.txt': "
    "Numarul de cuvinte nu e minim ";
const std::string kStandardInputClosed =
    "run-time error 6 judging the contestant output (standard input) on the instance "
    "'{dir}/in.txt': cannot read answer file (standard input): Bad file descriptor";

// One kind of rejection, made the same way for each adapter.
struct Rejection {
  const char* name;
  std::string instance;
  std::string jury;
  std::string answer;
  // As the adapters show it: the checker's message, escaped.
  std::string message;
};

const std::vector<Rejection> kRejections = {
    {"not least", kAbc, kJury, "a b c.", "Numarul de cuvinte nu e minim "},
    {"word not in dictionary", kAbc, kJury, "abc.", "Cuvantul : abc nu exista in dictionar"},
    {"two spaces", kAbc, kJury, "a  bc.", "Mai multe spatii la rand sau spatiu la inceput"},
    {"ends early", kAbc, kJury, "a.", "Sirul s-a terminat prea repede"},
    {"word of 17 letters", kSeventeen, k16 + " a.", k16 + "a.", "Cuvant mai mare de 16 caractere"},
    {"no solution", kXab, "0", "x ab.", "Pentru cazul dat nu exista solutie"},
    {"wrong letter", kAbc, kJury, "A bc.", "Caracter incorect : \"A\" in loc de \"a\""},
    {"CR in the answer", kAbc, kJury, "a\r\nbc.", "Caracter incorect : \"\\r\" in loc de \"b\""},
    {"LF in the answer", kAbc, kJury, "a\nbc.", "Caracter incorect : \"\\n\" in loc de \"b\""},
    {"tab in the answer", kAbc, kJury, "a\tbc.", "Caracter incorect : \"\\t\" in loc de \"b\""},
    {"byte 26 in the answer", kAbc, kJury,
     "a\x1a"
     "bc.",
     "Caracter incorect : \"\\x1a\" in loc de \"b\""},
    {"empty output", kAbc, kJury, "", "Caracter incorect : \"\\x1a\" in loc de \"a\""},
    {"byte above 127", kAbc, kJury, "a b\xff.", "Caracter incorect : \"\\xff\" in loc de \"c\""},
    {"backslash", kAbc, kJury, "a b\\.", "Caracter incorect : \"\\\\\" in loc de \"c\""},
    {"DEL byte", kAbc, kJury, "a b\x7f.", "Caracter incorect : \"\\x7f\" in loc de \"c\""},
    // The text's own bytes are shown escaped as well, in both messages.
    {"text bytes above 127 in a word", lines({"\xe9\xe9.", "\xe9"}), "\xe9 \xe9.", "\xe9\xe9.",
     "Cuvantul : \\xe9\\xe9 nu exista in dictionar"},
    {"text byte above 127 expected", lines({"\xe9\xe9.", "\xe9"}), "\xe9 \xe9.", "\xe9x",
     "Caracter incorect : \"x\" in loc de \"\\xe9\""},
    // Well-formed UTF-8 passes as it is ("\xc4\x83" is a-breve, "\xc8\x99"
    // s-comma); a letter's byte shown alone is not well-formed and is escaped.
    {"UTF-8 letters in a word", lines({"\xc4\x83\xc8\x99.", "\xc4\x83", "\xc8\x99"}),
     "\xc4\x83 \xc8\x99.", "\xc4\x83\xc8\x99.",
     "Cuvantul : \xc4\x83\xc8\x99 nu exista in dictionar"},
    {"first byte of a UTF-8 letter expected", lines({"\xc4\x83\xc8\x99.", "\xc4\x83", "\xc8\x99"}),
     "\xc4\x83 \xc8\x99.", "x", "Caracter incorect : \"x\" in loc de \"\\xc4\""},
};

std::vector<AdapterCase> rejectionCases() {
  std::vector<AdapterCase> cases;
  for (const Rejection& r : kRejections) {
    cases.push_back({.name = r.name,
                     .tool = kKattis,
                     .arguments = kKattisLine,
                     .instance = r.instance,
                     .jury = r.jury,
                     .standardInput = r.answer,
                     .exitStatus = 43,
                     .judgeMessage = r.message + "\n"});
    cases.push_back({.name = r.name,
                     .tool = kTestlib,
                     .arguments = kTestlibLine,
                     .instance = r.instance,
                     .jury = r.jury,
                     .contestant = r.answer,
                     .exitStatus = 1,
                     .standardError = "wrong answer " + r.message + "\n"});
    cases.push_back({.name = r.name,
                     .tool = kCms,
                     .arguments = kCmsLine,
                     .instance = r.instance,
                     .jury = r.jury,
                     .contestant = r.answer,
                     .standardOutput = "0.0\n",
                     .standardError = r.message + "\n"});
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
     .judgeMessage = "Numarul de cuvinte nu e minim \n"},
    {.name = "feedback directory without trailing slash",
     .tool = kKattis,
     .arguments = {"{dir}/in.txt", "{dir}/jury.txt", "{dir}/feedback"},
     .instance = kAbc,
     .jury = kJury,
     .standardInput = "abc.",
     .exitStatus = 43,
     .judgeMessage = "Cuvantul : abc nu exista in dictionar\n"},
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
     .exitStatus = 1,
     .standardError = "segcheck-kattis: usage: segcheck-kattis INSTANCE JURY_ANSWER FEEDBACK_DIR "
                      "[ignored ...] < contestant_output\n"},
};

std::string fail(const std::string& reason) {
  return "FAIL " + reason + "\n";
}

const std::vector<AdapterCase> kTestlibCases = {
    {.name = "accepted",
     .tool = kTestlib,
     .arguments = kTestlibLine,
     .instance = kAbc,
     .jury = kJury,
     .contestant = "ab c.",
     .standardError = "ok\n"},
    {.name = "accepted, report",
     .tool = kTestlib,
     .arguments = kTestlibReportLine,
     .instance = kAbc,
     .jury = kJury,
     .contestant = "ab c.",
     .report = "ok\n"},
    {.name = "rejected, report",
     .tool = kTestlib,
     .arguments = kTestlibReportLine,
     .instance = kAbc,
     .jury = kJury,
     .contestant = "a b\r.",
     .exitStatus = 1,
     .report = "wrong answer Caracter incorect : \"\\r\" in loc de \"c\"\n"},
    {.name = "missing output",
     .tool = kTestlib,
     .arguments = kTestlibLine,
     .instance = kAbc,
     .jury = kJury,
     .contestant = std::nullopt,
     .exitStatus = 1,
     .standardError = "wrong answer Nu exista fisier de iesire\n"},
    {.name = "output is a directory",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/feedback", "{dir}/jury.txt"},
     .instance = kAbc,
     .jury = kJury,
     .exitStatus = 1,
     .standardError = "wrong answer Nu exista fisier de iesire\n"},
    {.name = "broken instance, report",
     .tool = kTestlib,
     .arguments = kTestlibReportLine,
     .instance = lines({"abc", "a"}),
     .jury = kJury,
     .contestant = "a bc.",
     .exitStatus = 3,
     .report = fail(kBrokenInstance)},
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
     .standardError = fail(kJuryRejected)},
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
    {.name = "too few arguments",
     .tool = kTestlib,
     .arguments = {"{dir}/in.txt", "{dir}/out.txt"},
     .instance = kAbc,
     .jury = kJury,
     .contestant = "a bc.",
     .exitStatus = 3,
     .standardError = "FAIL usage: segcheck-testlib INPUT OUTPUT ANSWER [REPORT]\n"},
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
     .exitStatus = 1,
     .standardError = "segcheck-cms: usage: segcheck-cms INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT\n"},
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
