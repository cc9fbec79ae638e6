// segcheck-testlib: the checker as a testlib-convention checker (judge_conventions.h).

#include <optional>
#include <string_view>

#include "adapters/judge_conventions.h"
#include "cli/tool_command_line.h"
#include "run/process_setup.h"

namespace {

constexpr segcheck::ToolDescription kTool = {
    .name = "segcheck-testlib",
    .usage = "Usage: segcheck-testlib [OPTIONS] INPUT OUTPUT ANSWER [REPORT [-appes]]\n",
    .help =
        "Judges a contestant's OUTPUT as a testlib checker: the jury ANSWER is judged\n"
        "first by segcheck on INPUT, then OUTPUT. The arguments follow testlib's own\n"
        "convention: the OPTIONS --testset T and --group G, each with its value, are\n"
        "taken out wherever they stand (a missing value, or an empty testset, is a\n"
        "FAIL); then INPUT OUTPUT ANSWER, an optional REPORT file and an optional\n"
        "-appes or -APPES must remain. Anything else is a FAIL.\n"
        "\n"
        "Outcomes and exit status:\n"
        "  0  ok: the output is accepted\n"
        "  1  wrong answer: the checker's message, and under it the place of the\n"
        "     fault (answer byte, word, text byte and an excerpt of the text)\n"
        "  2  wrong output format: OUTPUT cannot be opened (\"Nu exista fisier de\n"
        "     iesire\")\n"
        "  3  FAIL: a judge-side failure (INPUT or ANSWER cannot be opened, segcheck\n"
        "     refuses the instance or rejects the jury answer, REPORT cannot be\n"
        "     written, wrong arguments)\n"
        "\n"
        "Without REPORT the outcome line (\"ok \", \"wrong answer \", \"wrong output\n"
        "format \" or \"FAIL \" and the message) goes to standard error. With REPORT\n"
        "the file holds only the message, without a line end, or with -appes\n"
        "testlib's XML form (<?xml version=\"1.0\" encoding=\"windows-1251\"?><result\n"
        "outcome = \"...\">message</result>); standard error then says \"See file to\n"
        "check exit message\".\n"
        "\n"
        "Options (only as the one argument):\n"
        "  --help     display this help and exit\n"
        "  --version  output version information and exit\n",
};

}  // namespace

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  if (const std::optional<int> status = segcheck::answerSoleRequest(kTool, argc, argv)) {
    return *status;
  }
  return segcheck::testlibChecker(segcheck::programArguments(argc, argv));
}
