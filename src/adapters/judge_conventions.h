// The three judges' conventions around judgeSubmission: which argument names
// which file, and how the outcome is told. Each function takes the
// program's arguments after its own name, writes to this process's standard
// output and standard error (and the files the convention names) and
// returns the exit status.
//
// Every message and reason written is shown through displayBytes, so a judge
// never receives a control byte or invalid UTF-8 from these adapters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/judge_statuses.h"
#include "adapters/judging.h"

namespace segcheck {

// Kattis and DOMjudge output validator:
//   segcheck-kattis INSTANCE JURY_ANSWER FEEDBACK_DIR [FLAGS ...] < output
// Accepted: 42, nothing written. Rejected: 43, the message and LF in
// FEEDBACK_DIR/judgemessage.txt, with the place line under the message;
// when a flag is kTeamFeedbackFlag, also FEEDBACK_DIR/teammessage.txt with
// the message alone and LF. Other flags are ignored. Judge-side failure (a feedback file that
// cannot be written included): 1, the reason and LF in
// FEEDBACK_DIR/judgeerror.txt and, after "segcheck-kattis: ", on standard
// error. The statuses are kKattis* (judge_statuses.h). Needs at least
// the three arguments named (the caller reports fewer as wrong usage).
int kattisValidator(const std::vector<std::string>& arguments);

// The validator flag (problem.yaml's validator_flags) that asks
// segcheck-kattis for teammessage.txt.
inline constexpr std::string_view kTeamFeedbackFlag = "team_feedback";

// testlib checker, in testlib's own argument convention:
//   segcheck-testlib [--testset T] [--group G] INPUT OUTPUT ANSWER [REPORT [-appes|-APPES]]
// OUTPUT is the contestant's, ANSWER the jury's. "--testset" and "--group"
// and their values are taken out wherever they stand (a missing value, or an
// empty testset, is a FAIL); then 3 to 5 words must remain, the fifth
// "-appes" or "-APPES"; anything else is a FAIL with testlib's usage text.
// Outcomes: ok (0), wrong answer (1), presentation error (2: the
// contestant's output cannot be opened, "Nu exista fisier de iesire"), FAIL
// (3). Without REPORT the outcome line (testlibOutcomeLine) goes to standard
// error. With REPORT, the file (created or emptied) holds only the message,
// without a line end, or with -appes the XML form (testlibXmlReport), and
// standard error says "See file to check exit message". A REPORT that cannot
// be written is a FAIL told on standard error. The message of a rejection
// is the checker's, with the place line under it.
int testlibChecker(const std::vector<std::string>& arguments);

enum class TestlibOutcome { kOk, kWrongAnswer, kPresentationError, kFail };

struct TestlibArguments {
  std::string input;
  std::string output;
  std::string answer;
  std::optional<std::string> report;
  bool xmlReport = false;
  // Not empty: the arguments are refused, with this text.
  std::string failure;
  // The refusal is testlib's before its registration (a --testset or
  // --group without its value), which testlib's check at the exit follows
  // with a second line, "FAIL " and kTestlibUnregistered.
  bool beforeRegistration = false;
};

// The message of an accepted output.
inline constexpr std::string_view kTestlibAcceptedMessage = "accepted";
inline constexpr std::string_view kTestlibUsage =
    "Program must be run with the following arguments: [--testset testset] [--group group] "
    "<input-file> <output-file> <answer-file> [<report-file> [<-appes>]]\n"
    "Use \"--help\" to get help information";
inline constexpr std::string_view kTestlibAppesUsage =
    "Program must be run with the following arguments: <input-file> <output-file> "
    "<answer-file> [<report-file> [<-appes>]]";
// testlib ends the outcome line it leaves out (the report holds it) all the
// same: a line end comes first.
inline constexpr std::string_view kTestlibUnregistered =
    "Call register-function in the first line of the main (registerTestlibCmd or other similar)";
inline constexpr std::string_view kTestlibSeeReport = "\nSee file to check exit message\n";

TestlibArguments parseTestlibArguments(const std::vector<std::string>& arguments);

// What a testlib checker tells of a judgement: the outcome and the message,
// which is kTestlibAcceptedMessage, the checker's message with the place
// line under it, or the reason of a judge-side failure. As testlib's quit
// has it, blanks (space, tab, CR, LF) at either end of the message are
// dropped.
struct TestlibVerdict {
  TestlibOutcome outcome = TestlibOutcome::kFail;
  std::string message;
};
TestlibVerdict testlibVerdict(const Judgement& judgement);

// "ok ", "wrong answer ", "wrong output format " or "FAIL ", the message, LF.
std::string testlibOutcomeLine(TestlibOutcome outcome, std::string_view message);

// <?xml version="1.0" encoding="windows-1251"?><result outcome = "OUTCOME">
// MESSAGE</result> and LF, all on one line but for line ends in the message;
// OUTCOME is accepted, wrong-answer, presentation-error or fail; & < > "
// in the message are written as entities and every byte below 32 (the line
// end before the place) as ".", as testlib writes them.
std::string testlibXmlReport(TestlibOutcome outcome, std::string_view message);

int testlibExitStatus(TestlibOutcome outcome);

// CMS comparator: segcheck-cms INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT
// Accepted: "1.0" LF on standard output, "translate:success" LF on standard
// error, 0. Rejected: "0.0" LF on standard output, cmsFeedback on standard
// error, 0. Judge-side failure: nothing on standard output, "segcheck-cms: "
// and the reason on standard error, 1 (kCmsJudged and kCmsJudgeError).
// Everything on standard error is shown with ByteDisplay::kCms, so CMS never
// refuses a line of it. Needs the three arguments (the caller reports fewer
// as wrong usage).
int cmsComparator(const std::vector<std::string>& arguments);

// CMS takes the first line of the comparator's standard error as the
// contestant's message and every later line as a command; "ADMIN_MESSAGE: "
// lines are shown to the admins, any other is dropped.
inline constexpr std::string_view kCmsAdminPrefix = "ADMIN_MESSAGE: ";

// A rejection as segcheck-cms tells it: the message and LF, then, when
// there is a place, kCmsAdminPrefix, the place and LF.
std::string cmsFeedback(const Judgement& judgement);

// argv[1..argc-1].
std::vector<std::string> programArguments(int argc, const char* const* argv);

// The file `name` in the directory `directory`, which may or may not end
// with a slash; an empty directory is the working directory.
std::string feedbackFile(std::string_view directory, std::string_view name);

}  // namespace segcheck
