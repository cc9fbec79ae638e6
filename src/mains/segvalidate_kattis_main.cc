// segvalidate-kattis < INSTANCE: segvalidate's checks as a Kattis input
// validator, for the input_validators/ folder of a Kattis problem package.

#include <cstdio>
#include <optional>
#include <string>

#include "adapters/judge_statuses.h"
#include "cli/tool_command_line.h"
#include "run/process_setup.h"
#include "tools/instance_validator.h"
#include "tools/out_of_memory.h"

namespace {

constexpr segcheck::ToolDescription kTool = {
    .name = "segvalidate-kattis",
    .usage = "Usage: segvalidate-kattis [ignored ...] < INSTANCE\n",
    .help =
        "Checks the instance on standard input as segvalidate does, in the Kattis\n"
        "input validators' convention: exit status 42 when it holds no error, 43\n"
        "when it does, with segvalidate's report (the findings by kind, the first\n"
        "three of each, then the summary line) on standard output. Warnings are\n"
        "reported but do not make the instance invalid. Arguments (input validator\n"
        "flags) are ignored. The instance is read once, in blocks of a fixed size.\n"
        "\n"
        "Options (as the only argument):\n"
        "  --help     display this help and exit\n"
        "  --version  output version information and exit\n"
        "\n"
        "Exit status:\n"
        "  42         the instance is valid\n"
        "  43         the instance has errors\n"
        "  1          standard input cannot be read\n",
};

}  // namespace

int runMain(int argc, char** argv) {
  if (const std::optional<int> status = segcheck::answerSoleRequest(kTool, argc, argv)) {
    return *status;
  }
  const segcheck::ToolActivity activity("validating the instance on standard input");
  segcheck::ValidationReport report;
  // Summarised: only the findings shown are kept. Standard input is read
  // once, whatever it is (a file, a pipe).
  const segcheck::ValidationOptions options = {.keepAll = false};
  if (const segcheck::Failure error =
          segcheck::validateInstanceOnHandle(0, "standard input", report, options)) {
    std::fprintf(stderr, "segvalidate-kattis: %s\n", error.reason.c_str());
    return segcheck::kKattisInputUnreadable;
  }
  // Summarised, as segvalidate prints it: a judge shows a few lines only.
  const std::string text =
      segcheck::formatReport("standard input", report, segcheck::ReportStyle{});
  std::fwrite(text.data(), 1, text.size(), stdout);
  return segcheck::hasErrors(report, false) ? segcheck::kKattisInputInvalid
                                            : segcheck::kKattisInputValid;
}

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  return segcheck::runTool("segvalidate-kattis", segcheck::kKattisInputUnreadable,
                           [&] { return runMain(argc, argv); });
}
