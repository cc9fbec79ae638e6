// segcheck INSTANCE x ANSWER x VERDICT: judges one contestant's answer.

#include <csignal>

#include "run/command_line.h"
#include "run/run_control.h"
#include "run/standard_handles.h"

int main(int argc, char** argv) {
  segcheck::reserveStandardHandles();
  // A closed pipe on standard output is a write failure to report, not a
  // reason to die silently.
  std::signal(SIGPIPE, SIG_IGN);
  // Likewise a verdict file at the file-size limit: the write then fails
  // with EFBIG (code 101) instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
  segcheck::RunEnvironment environment;
  environment.commandTail = segcheck::commandTail(argc, argv);
  environment.endProcessAtEnd = true;
  return segcheck::runChecker(environment).exitStatus;
}
