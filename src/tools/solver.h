// segsolve's work: one least segmentation of an instance, written in the
// answer format.
#pragma once

#include <string>
#include <string_view>

#include "cli/tool_statuses.h"
#include "textio/failure.h"

namespace segcheck {

// The same answer line as solveInstance writes, without its line end, into
// `answer`; the same failures, and nothing set on one.
Failure leastAnswer(std::string_view instancePath, std::string& answer);

// Loads the instance at `instancePath` with the checker's code, computes the
// least count with predecessors and writes formatAnswer's line and CR LF to
// `outputPath` (standard output, handle `standardOutput`, when empty). On a
// failure of the instance nothing is created or written; the error carries
// the checker's code. A failure of the output carries the file layer's code.
// A text with a segmentation that holds a space or a "." has no answer the
// checker accepts: that is kUnanswerable, and nothing is written either.
Failure solveInstance(std::string_view instancePath, std::string_view outputPath,
                      int standardOutput = 1);

}  // namespace segcheck
