// The three judges' conventions around judgeSubmission: which argument names
// which file, and how the outcome is told. Each function takes the
// program's arguments after its own name, writes to this process's standard
// output and standard error (and the files the convention names) and
// returns the exit status.
//
// Every message and reason written is shown through displayBytes, so a judge
// never receives a control byte or invalid UTF-8 from these adapters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "textio/exit_codes.h"

namespace segcheck {

// Kattis and DOMjudge output validator:
//   segcheck-kattis INSTANCE JURY_ANSWER FEEDBACK_DIR [ignored ...] < output
// Accepted: 42, nothing written. Rejected: 43, the message and LF in
// FEEDBACK_DIR/judgemessage.txt. Judge-side failure (a feedback file that
// cannot be written included): 1, the reason and LF in
// FEEDBACK_DIR/judgeerror.txt and, after "segcheck-kattis: ", on standard
// error. The statuses are kKattis* (textio/exit_codes.h).
int kattisValidator(const std::vector<std::string>& arguments);

// testlib checker: segcheck-testlib INPUT OUTPUT ANSWER [REPORT [ignored ...]]
// OUTPUT is the contestant's, ANSWER the jury's. One line, "ok", "wrong
// answer " and the message, or "FAIL " and the reason, then LF, goes to
// REPORT when it is given (created or emptied), else to standard error. A
// REPORT that cannot be written is a FAIL told on standard error. The
// statuses are kTestlib*.
int testlibChecker(const std::vector<std::string>& arguments);

// CMS comparator: segcheck-cms INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT
// Accepted: "1.0" LF on standard output, "translate:success" LF on standard
// error, 0. Rejected: "0.0" LF, the message and LF, 0. Judge-side failure:
// nothing on standard output, "segcheck-cms: " and the reason on standard
// error, 1 (kCmsJudged and kCmsJudgeError).
int cmsComparator(const std::vector<std::string>& arguments);

// argv[1..argc-1].
std::vector<std::string> programArguments(int argc, const char* const* argv);

// The file `name` in the directory `directory`, which may or may not end
// with a slash; an empty directory is the working directory.
std::string feedbackFile(std::string_view directory, std::string_view name);

}  // namespace segcheck
