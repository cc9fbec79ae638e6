// A failure as a value: the code it is told by and what failed, in plain
// English. Instance analysis returns one, the checker's run stops with one
// (stopOnFailure, run/run_end.h), and a tool reports one and ends. The code
// is one of exit_codes.h: the file layer's for a file operation, the
// checker's run-time error codes for the rest; a tool's failure that is no
// failure of the checker's carries one of the tool's statuses
// (cli/tool_statuses.h: segsolve's kUnanswerable).
#pragma once

#include <string>

namespace segcheck {

struct Failure {
  // 0: no failure; `reason` is then empty.
  int code = 0;
  // One line, no line end, e.g. "cannot read instance file 'in.txt': Is a
  // directory".
  std::string reason;

  explicit operator bool() const { return code != 0; }
};

}  // namespace segcheck
