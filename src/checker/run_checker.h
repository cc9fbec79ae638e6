// The checker's run from its command tail to its end: the top of the
// checker, above run control's floor (run/run_end.h), instance analysis and
// answer validation, and below only the programs that start runs (segcheck's
// main, the judge adapters, the fuzz target, the tests).
#pragma once

#include "run/run_end.h"

namespace segcheck {

// Runs the checker once: tables, instance, analysis, answer, verdict. Never
// throws; the outcome tells how the run ended.
RunOutcome runChecker(const RunEnvironment& environment);

// The checker's runs on one instance for several answers, with the instance
// read and analysed once (a judge adapter judges the jury answer and then the
// contestant's output on one test). Each judge(environment) gives what
// runChecker(environment) gives: the environments must name the same
// instance, differing only in the answer (argument 3, or the standard input
// when it is missing) and in where the verdict goes. The first run reads the
// instance; while its run has not reached the answer (a run-time error
// stopped it before), each later run is a whole run again. One session at a
// time, and no runChecker while it lasts.
class CheckerSession {
 public:
  CheckerSession();
  ~CheckerSession();
  CheckerSession(const CheckerSession&) = delete;
  CheckerSession& operator=(const CheckerSession&) = delete;

  RunOutcome judge(const RunEnvironment& environment);
};

}  // namespace segcheck
