// segvalidate [OPTION]... INSTANCE...: reports what in an instance file
// segcheck would misread or refuse, and what it accepts but was probably not
// meant.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/tool_command_line.h"
#include "cli/tool_statuses.h"
#include "run/process_setup.h"
#include "textio/byte_display.h"
#include "tools/instance_validator.h"
#include "tools/out_of_memory.h"

namespace {

constexpr segcheck::ToolDescription kTool = {
    .name = "segvalidate",
    .usage = "Usage: segvalidate [OPTION]... INSTANCE...\n",
    .help =
        "Reads each INSTANCE byte by byte and reports what segcheck would misread or\n"
        "refuse (errors), what it accepts but was probably not meant (warnings), and\n"
        "facts worth knowing (notes), each as\n"
        "  INSTANCE:LINE:COLUMN: error|warning|note: message\n"
        "(lines counted at LF, columns in bytes, both from 1). By default each kind\n"
        "of finding shows its first 3 findings and a count of the rest, errors\n"
        "first. A text with no segmentation is told on the first line: the only\n"
        "answer segcheck then accepts is '0'. The last line of each file is its\n"
        "summary: the text's bytes (and letters when UTF-8 letters take more than one\n"
        "byte), dictionary lines, distinct usable words, the least word count or \"no\n"
        "segmentation\", and the number of errors, warnings and notes. Several files\n"
        "end with a total. Each INSTANCE is read once, through a buffer of fixed size:\n"
        "a pipe or a FIFO may be given, and memory does not grow with the file.\n"
        "\n"
        "Errors: a UTF-8 byte-order mark (segcheck reads it as 3 text bytes), line 1\n"
        "without '.' directly before its CR LF, LF without CR, a text longer than\n"
        "32,049 bytes, a '.' at byte 255, 510, ... of line 1 followed by more text,\n"
        "bytes after the closing '.', a byte 26 before the end of the file, a CR\n"
        "followed by neither LF nor CR, a text that no answer can spell.\n"
        "Warnings: CR CR LF, a word longer than 16 bytes (a letter of UTF-8 takes up\n"
        "to 4 bytes: ă, ș and ț take 2), a word line longer than 255 bytes, blanks\n"
        "before a word, trailing blanks in a word, empty lines, repeated words (of\n"
        "the words that occur nowhere in the text, among the first 196,608 only; the\n"
        "report says when there were more), a word that occurs only past the text's\n"
        "end, text bytes no word covers, a text with no segmentation, an empty text,\n"
        "a file named as an answer is (.ans, .out).\n"
        "Notes: a word that occurs nowhere in the text, a text that is not UTF-8.\n"
        "\n"
        "Options:\n"
        "  --all                  list every finding, in file order\n"
        "  --quiet                print the summary lines alone\n"
        "  --werror               treat warnings as errors (notes stay notes)\n"
        "  --expect-no-solution   the text is meant to have no segmentation: say\n"
        "                         nothing of its having none, and make a\n"
        "                         segmentation an error\n"
        "  --help                 display this help and exit\n"
        "  --version              output version information and exit\n"
        "  --                     end of options: a following name may begin with '-'\n"
        "\n"
        "Exit status:\n"
        "  0                      no error in any INSTANCE\n"
        "  1                      errors found\n"
        "  2                      an INSTANCE cannot be read, memory ran out, or\n"
        "                         wrong usage\n",
};

constexpr segcheck::OptionSpec kOptions[] = {
    {"--all"}, {"--quiet"}, {"--werror"}, {"--expect-no-solution"}};

void print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

int runMain(int argc, char** argv) {
  const segcheck::ParsedCommandLine commandLine =
      segcheck::parseToolCommandLine(argc, argv, kOptions);
  if (const std::optional<int> status = segcheck::answerCommandLine(kTool, commandLine)) {
    return *status;
  }
  const std::vector<std::string_view>& names = commandLine.operands;
  if (names.empty()) return segcheck::reportUsageError(kTool, "no INSTANCE named");
  if (commandLine.has("--all") && commandLine.has("--quiet")) {
    return segcheck::reportUsageError(kTool, "--all and --quiet exclude each other");
  }
  for (const std::string_view name : names) {
    if (name.empty()) return segcheck::reportUsageError(kTool, "an INSTANCE name is empty");
  }
  segcheck::ReportStyle style;
  style.warningsAreErrors = commandLine.has("--werror");
  if (commandLine.has("--all")) style.detail = segcheck::ReportDetail::kAll;
  if (commandLine.has("--quiet")) style.detail = segcheck::ReportDetail::kQuiet;
  segcheck::ValidationOptions options;
  options.expectNoSolution = commandLine.has("--expect-no-solution");
  // Without --all a report shows a few findings of each kind: only those are
  // kept, whatever the file's size.
  options.keepAll = style.detail == segcheck::ReportDetail::kAll;

  segcheck::FindingCounts total;
  std::size_t withErrors = 0, unreadable = 0;
  for (const std::string_view name : names) {
    const segcheck::ToolActivity activity("validating '" + segcheck::displayBytes(name) + "'");
    segcheck::ValidationReport report;
    if (const segcheck::Failure error = segcheck::validateInstance(name, report, options)) {
      std::fflush(stdout);
      std::fprintf(stderr, "segvalidate: %s\n", segcheck::displayBytes(error.reason).c_str());
      ++unreadable;
      continue;
    }
    const std::string shownName = segcheck::displayBytes(name);
    print(segcheck::formatReport(shownName, report, style));
    const segcheck::FindingCounts counts = segcheck::countFindings(report, style.warningsAreErrors);
    total.errors += counts.errors;
    total.warnings += counts.warnings;
    total.notes += counts.notes;
    if (counts.errors > 0) ++withErrors;
  }
  if (names.size() > 1) {
    print(segcheck::formatTotalLine(names.size(), withErrors, unreadable, total));
  }
  if (unreadable > 0) return segcheck::kCannotValidate;
  return withErrors > 0 ? segcheck::kValidationFoundErrors : segcheck::kValidationClean;
}

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  return segcheck::runTool("segvalidate", segcheck::kCannotValidate,
                           [&] { return runMain(argc, argv); });
}
