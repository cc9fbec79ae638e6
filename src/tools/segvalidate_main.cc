// segvalidate [--werror] INSTANCE: reports what in an instance file segcheck
// would misread or refuse, and what it accepts but was probably not meant.

#include <cstdio>
#include <string>
#include <string_view>

#include "run/process_setup.h"
#include "textio/exit_codes.h"
#include "tools/instance_validator.h"

namespace {

constexpr const char* kUsage =
    "usage: segvalidate [--werror] INSTANCE\n"
    "\n"
    "Reads INSTANCE byte by byte and reports each finding as\n"
    "  INSTANCE:LINE:COLUMN: error|warning: message\n"
    "(lines counted at LF, columns in bytes, both from 1), then one summary line:\n"
    "text length, dictionary lines, distinct usable words, least word count or\n"
    "\"no segmentation\", and the number of errors and warnings.\n"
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
    "  --werror  treat warnings as errors\n"
    "\n"
    "Exit status: 0 no error, 1 errors found, 2 the file cannot be read or\n"
    "validated, or wrong usage.\n";

}  // namespace

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  bool werror = false;
  std::string_view instance;
  int names = 0;
  for (int k = 1; k < argc; ++k) {
    const std::string_view argument = argv[k];
    if (argument == "--help") {
      std::fputs(kUsage, stdout);
      return segcheck::kValidationClean;
    }
    if (argument == "--werror") {
      werror = true;
      continue;
    }
    instance = argument;
    ++names;
  }
  if (names != 1 || instance.empty()) {
    std::fputs(kUsage, stderr);
    return segcheck::kCannotValidate;
  }
  segcheck::ValidationReport report;
  if (const segcheck::ToolError error = segcheck::validateInstance(instance, report)) {
    std::fprintf(stderr, "segvalidate: %s\n", error.reason.c_str());
    return segcheck::kCannotValidate;
  }
  const std::string text = segcheck::formatReport(instance, report, werror);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return segcheck::hasErrors(report, werror) ? segcheck::kValidationFoundErrors
                                             : segcheck::kValidationClean;
}
