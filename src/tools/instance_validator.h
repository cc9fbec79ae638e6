// segvalidate's work: an instance file checked byte by byte for what the
// checker would misread or refuse (errors) and for what it accepts but a
// setter probably did not mean (warnings).
//
// The facts come from the checker's own loading (loadInstance): whether the
// instance is refused and with which code, the text length, the words as
// readDictionaryWord delivers them, the occurrence marks and the least count.
// The byte scan only finds where in the file each fact stands, and the two
// are checked against each other word by word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/instance_loading.h"

namespace segcheck {

enum class Severity { kError, kWarning };

struct Finding {
  std::size_t offset = 0;  // byte offset in the file, 0 first
  Severity severity = Severity::kError;
  std::string message;
};

struct ValidationReport {
  // Sorted by offset; findings at the same offset in the order they were made.
  std::vector<Finding> findings;
  // 0 when the checker loads the instance, else its run-time error code.
  int refusalCode = 0;
  int textLength = 0;
  long dictionaryLines = 0;
  long distinctUsableWords = 0;
  uint16_t leastCount = kUnreachable;
  // Offset of the first byte of each line (lines end at LF), for positions.
  std::vector<std::size_t> lineStarts;
};

// Validates the instance file at `path`. A file that cannot be read is a
// ToolError (with the file layer's code); every finding about the content is
// in `report`.
ToolError validateInstance(std::string_view path, ValidationReport& report);

// The report as segvalidate prints it: one line per finding,
// "NAME:LINE:COLUMN: error|warning: message" (lines counted at LF from 1,
// columns in bytes from 1), then the summary line. With `warningsAreErrors`
// every warning is printed and counted as an error.
std::string formatReport(std::string_view name, const ValidationReport& report,
                         bool warningsAreErrors);

// Whether the report holds an error, counting warnings when asked to.
bool hasErrors(const ValidationReport& report, bool warningsAreErrors);

}  // namespace segcheck
