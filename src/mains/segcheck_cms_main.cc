// segcheck-cms: the checker as a CMS comparator (judge_conventions.h).

#include <optional>
#include <string_view>

#include "adapters/judge_conventions.h"
#include "cli/tool_command_line.h"
#include "run/process_setup.h"

namespace {

constexpr segcheck::ToolDescription kTool = {
    .name = "segcheck-cms",
    .usage = "Usage: segcheck-cms INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT\n",
    .help =
        "Judges CONTESTANT_OUTPUT as a CMS comparator (check/checker of a Batch\n"
        "task): CORRECT_OUTPUT is judged first by segcheck on INPUT, then the\n"
        "contestant's output.\n"
        "\n"
        "Accepted: \"1.0\" on standard output, \"translate:success\" on standard error.\n"
        "Rejected: \"0.0\" on standard output; on standard error the checker's message\n"
        "(the line CMS shows the contestant) and under it \"ADMIN_MESSAGE: \" and the\n"
        "place of the fault (answer byte, word, text byte and an excerpt of the text;\n"
        "positions count from 1), which CMS shows the admins. Both exit with status 0.\n"
        "Judge-side failure: nothing on standard output, the reason on standard\n"
        "error, exit status 1. Fewer than three arguments: wrong usage, exit status 2.\n"
        "Every line on standard error is valid UTF-8 without the code points CMS\n"
        "refuses (controls, U+007F..U+00BF): those bytes are written as \\xNN.\n"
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
  return segcheck::cmsComparator(segcheck::programArguments(argc, argv));
}
