// segvalidate [--werror] INSTANCE: reports what in an instance file segcheck
// would misread or refuse, and what it accepts but was probably not meant.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "run/process_setup.h"
#include "run/tool_command_line.h"
#include "textio/exit_codes.h"
#include "tools/instance_validator.h"

namespace {

constexpr segcheck::ToolDescription kTool = {
    .name = "segvalidate",
    .usage = "Usage: segvalidate [--werror] INSTANCE\n",
    .help =
        "Reads INSTANCE byte by byte and reports each finding as\n"
        "  INSTANCE:LINE:COLUMN: error|warning: message\n"
        "(lines counted at LF, columns in bytes, both from 1), then one summary line:\n"
        "text length in bytes, dictionary lines, distinct usable words, least word\n"
        "count or \"no segmentation\", and the number of errors and warnings.\n"
        "\n"
        "Errors are what segcheck would misread or refuse: line 1 without '.' directly\n"
        "before its CR LF, LF without CR, a text longer than 32,049 bytes, a '.' at byte\n"
        "255, 510, ... of line 1 followed by more text, bytes after the closing '.', a\n"
        "byte 26 before the end of the file, a CR not followed by LF.\n"
        "Warnings are legal but probably unintended: a word longer than 16 bytes, a word\n"
        "line longer than 255 bytes, blanks before a word, trailing blanks in a word,\n"
        "empty lines, repeated words, a word that occurs nowhere in the text, a text\n"
        "byte no word covers, a text with no segmentation.\n"
        "\n"
        "Options:\n"
        "  --werror   treat warnings as errors\n"
        "  --help     display this help and exit\n"
        "  --version  output version information and exit\n"
        "  --         end of options: a following name may begin with '-'\n"
        "\n"
        "Exit status:\n"
        "  0          no error\n"
        "  1          errors found\n"
        "  2          the file cannot be read or validated, or wrong usage\n",
};

constexpr segcheck::OptionSpec kOptions[] = {{"--werror"}};

}  // namespace

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  const segcheck::ParsedCommandLine commandLine =
      segcheck::parseToolCommandLine(argc, argv, kOptions);
  if (const std::optional<int> status = segcheck::answerCommandLine(kTool, commandLine)) {
    return *status;
  }
  const bool werror = commandLine.has("--werror");
  if (commandLine.operands.empty()) return segcheck::reportUsageError(kTool, "no INSTANCE named");
  if (commandLine.operands.size() > 1) {
    return segcheck::reportUsageError(kTool, "one INSTANCE at a time");
  }
  const std::string_view instance = commandLine.operands[0];
  if (instance.empty()) return segcheck::reportUsageError(kTool, "the INSTANCE name is empty");
  segcheck::ValidationReport report;
  if (const segcheck::ToolError error = segcheck::validateInstance(instance, report)) {
    std::fprintf(stderr, "segvalidate: %s\n", error.reason.c_str());
    return segcheck::kCannotValidate;
  }
  const std::string text = segcheck::formatReport(instance, report, werror);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return segcheck::hasErrors(report, werror) ? segcheck::kValidationFoundErrors : segcheck::kValidationClean;
}
