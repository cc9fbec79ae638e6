// The run in progress and the ways it ends: the floor that the verdicts,
// the stops on a failed file and the answer's judging stand on. The
// sequence of a run (runChecker, checker/run_checker.h) sits above all of
// them and uses conductRun to make one.
//
// A run ends in exactly one of two ways: a verdict is written and the exit
// status is 0, or a run-time error stop writes "Runtime error NNN at
// XXXX:XXXX." CR LF on standard output (plus one plain-English line on
// standard error) and the code is the exit status. Both are reached through
// `endRun`, which unwinds to conductRun, so that a whole run can also be
// made inside another program (a test, a fuzzer, a judge adapter) with the
// same bytes on the same handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "run/call_site.h"
#include "run/rejection.h"
#include "textio/failure.h"

namespace segcheck {

// Supplies the memory for one table of `bytes` bytes, or nullptr when it
// cannot be had. The checker zeroes the block itself.
using TableAllocator = void* (*)(std::size_t bytes, int tableIndex);

struct RunEnvironment {
  std::string commandTail;
  int standardInput = 0;
  int standardOutput = 1;
  int standardError = 2;
  // nullptr: ordinary dynamic memory.
  TableAllocator allocateTable = nullptr;
  // true: the end of the run ends the process at once with its exit status,
  // instead of unwinding to conductRun. For the checker's own process, where
  // nothing follows the run: every byte of the run is written by then, and
  // the first unwinding of a static binary would cost more than the rest of
  // a small run.
  bool endProcessAtEnd = false;
};

struct RunOutcome {
  enum class Kind { kVerdict, kRuntimeError };
  Kind kind = Kind::kVerdict;
  int exitStatus = 0;
  // kVerdict: true for "PCT=10 OK".
  bool accepted = false;
  // kVerdict: the verdict line without its CR LF ("PCT=10 OK" or "PCT=0 " and
  // the message).
  std::string verdictLine;
  // kVerdict, rejected: where and why, from the answer scanner (nullopt for
  // a verdict written without one).
  std::optional<Rejection> rejection;
  // kRuntimeError: the code and what failed, in plain English.
  int errorCode = 0;
  std::string errorReason;
};

// Makes `body` a run in `environment`: while it runs, currentEnvironment()
// is `environment` and whatever ends the run (a verdict, a stop) is kept in
// the outcome returned. `body` must end the run; it never returns
// normally. One run at a time. Never throws.
RunOutcome conductRun(const RunEnvironment& environment, void (*body)());

// The environment of the run in progress.
const RunEnvironment& currentEnvironment();

// Writes the error line on standard output and `reason` (prefixed with
// "segcheck: ") on standard error, then ends the run with `code` as exit
// status. The location in the error line identifies the calling site.
[[noreturn]] void runtimeErrorStop(int code, std::string_view reason,
                                   CallSite site = CallSite::current());

// Returns when there is no failure; otherwise the run-time error stop with
// its code and reason.
void stopOnFailure(const Failure& failure, CallSite site = CallSite::current());

// Ends the run with `status`, writing nothing.
[[noreturn]] void endRun(int status);

// Records the verdict line of the run in progress, with the rejection behind
// a failure verdict when there is one (the verdict writer calls it).
void recordVerdict(bool accepted, std::string_view line, const Rejection* rejection = nullptr);

// Writes `bytes` on the run's standard error; a failure there is not told.
void writeStandardError(std::string_view bytes);

}  // namespace segcheck
