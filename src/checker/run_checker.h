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

}  // namespace segcheck
