// segcheck-kattis: the checker as a Kattis and DOMjudge output validator (judge_conventions.h).

#include <optional>
#include <string_view>

#include "adapters/judge_conventions.h"
#include "adapters/judge_statuses.h"
#include "cli/tool_command_line.h"
#include "run/process_setup.h"

namespace {

constexpr segcheck::ToolDescription kTool = {
    .name = "segcheck-kattis",
    .usage = "Usage: segcheck-kattis INSTANCE JURY_ANSWER FEEDBACK_DIR [FLAGS ...] < OUTPUT\n",
    .help =
        "Judges a contestant's OUTPUT (standard input) as a Kattis or DOMjudge output\n"
        "validator: the jury answer is judged first by segcheck on INSTANCE, then the\n"
        "output. Of the further arguments (the problem's validator flags) only\n"
        "team_feedback is read; the others are ignored.\n"
        "\n"
        "Accepted: exit status 42, nothing written. Rejected: exit status 43, the\n"
        "checker's message in FEEDBACK_DIR/judgemessage.txt, and under it the place\n"
        "of the fault (answer byte, word, text byte and an excerpt of the text;\n"
        "positions count from 1). With the flag team_feedback, also the message\n"
        "alone in FEEDBACK_DIR/teammessage.txt, which DOMjudge shows the team.\n"
        "Judge-side failure (an instance or jury answer that cannot be opened or that\n"
        "segcheck refuses): exit status 1, the reason in FEEDBACK_DIR/judgeerror.txt\n"
        "and on standard error. Valid UTF-8 is written as it is, other bytes escaped.\n"
        "Fewer than three arguments: wrong usage, exit status 2. An empty\n"
        "FEEDBACK_DIR: wrong usage told with the judge-side failure's status 1\n"
        "(there is no folder to write judgeerror.txt into).\n"
        "\n"
        "Options (only as the one argument):\n"
        "  --help     display this help and exit\n"
        "  --version  output version information and exit\n",
};

}  // namespace

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  if (const std::optional<int> status = segcheck::answerSoleRequest(kTool, argc, argv, 3)) {
    return *status;
  }
  // An empty name would put the feedback into the working directory.
  if (argv[3][0] == '\0') {
    segcheck::reportUsageError(kTool,
                               "FEEDBACK_DIR (argument 3) is empty: the judge must name "
                               "the feedback folder");
    return segcheck::kKattisJudgeError;
  }
  return segcheck::kattisValidator(segcheck::programArguments(argc, argv));
}
