// segsolve INSTANCE [OUTPUT]: writes one least segmentation of the instance's
// text in the answer format.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/tool_command_line.h"
#include "cli/tool_statuses.h"
#include "run/process_setup.h"
#include "textio/byte_display.h"
#include "textio/exit_codes.h"
#include "tools/out_of_memory.h"
#include "tools/solver.h"

namespace {

constexpr segcheck::ToolDescription kTool = {
    .name = "segsolve",
    .usage = "Usage: segsolve INSTANCE [OUTPUT]\n",
    .help =
        "Writes a least segmentation of INSTANCE's text to OUTPUT (standard output\n"
        "when missing), in the answer format segcheck judges: the words separated by\n"
        "single spaces, then \".\", then CR LF; \"0\" and CR LF when the text has no\n"
        "segmentation; \".\" and CR LF for an empty text. Among least segmentations\n"
        "the one printed is chosen from the end: the last word is the longest that\n"
        "still allows the least count, then the same for the text before it.\n"
        "\n"
        "The instance is read with segcheck's own loading. A failure is one line on\n"
        "standard error; OUTPUT is then not created. OUTPUT appears whole or not at\n"
        "all: it is written beside its name, synced and moved into place, so that a\n"
        "full disk or a signal leaves an earlier OUTPUT as it was; an OUTPUT that is\n"
        "INSTANCE itself is refused (status 5).\n"
        "\n"
        "Options:\n"
        "  --help     display this help and exit\n"
        "  --version  output version information and exit\n"
        "  --         end of options: a following name may begin with '-'\n"
        "\n"
        "Exit status:\n"
        "  0          the answer was written\n"
        "  1          the text has a segmentation but holds a space or a '.', which\n"
        "             no answer can spell, so segcheck accepts no answer (nothing is\n"
        "             written)\n"
        "  2          wrong usage, or the instance file does not exist (segcheck's\n"
        "             code 2); the line on standard error tells which\n"
        "  N          segcheck's run-time error code for the instance (3 path not\n"
        "             found, 100 no closing '.' on line 1, 201 text longer than\n"
        "             32,049 bytes, ...)\n",
};

}  // namespace

int runMain(int argc, char** argv) {
  const segcheck::ParsedCommandLine commandLine = segcheck::parseToolCommandLine(argc, argv, {});
  if (const std::optional<int> status = segcheck::answerCommandLine(kTool, commandLine)) {
    return *status;
  }
  const std::vector<std::string_view>& names = commandLine.operands;
  if (names.empty()) return segcheck::reportUsageError(kTool, "no INSTANCE named");
  if (names.size() > 2) return segcheck::reportUsageError(kTool, "too many arguments");
  if (names[0].empty()) return segcheck::reportUsageError(kTool, "the INSTANCE name is empty");
  const std::string_view output = names.size() == 2 ? names[1] : std::string_view();
  const segcheck::Failure error = segcheck::solveInstance(names[0], output);
  if (error) {
    std::fprintf(stderr, "segsolve: %s (error %d)\n", segcheck::displayBytes(error.reason).c_str(),
                 error.code);
    return error.code & 0xFF;
  }
  return segcheck::kSolved;
}

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  return segcheck::runTool("segsolve", segcheck::kOutOfMemory, [&] { return runMain(argc, argv); });
}
