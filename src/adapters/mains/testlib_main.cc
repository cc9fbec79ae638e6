// segcheck-testlib: the checker as a testlib-convention checker (judge_conventions.h).

#include <csignal>

#include "adapters/judge_conventions.h"
#include "run/standard_handles.h"

int main(int argc, char** argv) {
  segcheck::reserveStandardHandles();
  // A closed pipe on standard output is a write failure to report, not a
  // reason to die silently.
  std::signal(SIGPIPE, SIG_IGN);
  return segcheck::testlibChecker(segcheck::programArguments(argc, argv));
}
