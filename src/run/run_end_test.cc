// The floor of a run on its own: a body made a run by conductRun, ended by
// each of the ways a run ends.

#include "run/run_end.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/handles.h"
#include "textio/exit_codes.h"
#include "textio/failure.h"

namespace segcheck {
namespace {

struct EndedRun {
  RunOutcome outcome;
  std::string standardOutput;
  std::string standardError;
};

EndedRun conductCaptured(void (*body)()) {
  test::Pipe out, err;
  RunEnvironment environment;
  environment.standardOutput = out.writeEnd;
  environment.standardError = err.writeEnd;
  EndedRun run;
  run.outcome = conductRun(environment, body);
  out.closeWrite();
  err.closeWrite();
  run.standardOutput = out.drain();
  run.standardError = err.drain();
  return run;
}

TEST(ConductRun, KeepsTheStopOfAFailure) {
  const EndedRun run = conductCaptured([] {
    stopOnFailure(Failure{});  // no failure: returns
    stopOnFailure(Failure{kStackExhausted, "the sort ran out of stack"});
    writeStandardError("never written\n");
  });
  EXPECT_EQ(run.outcome.kind, RunOutcome::Kind::kRuntimeError);
  EXPECT_EQ(run.outcome.exitStatus, kStackExhausted);
  EXPECT_EQ(run.outcome.errorCode, kStackExhausted);
  EXPECT_EQ(run.outcome.errorReason, "the sort ran out of stack");
  EXPECT_TRUE(std::regex_match(run.standardOutput,
                               std::regex("Runtime error 202 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
      << run.standardOutput;
  EXPECT_EQ(run.standardError, "segcheck: the sort ran out of stack\n");
}

TEST(ConductRun, KeepsAVerdictAndThePlainEnd) {
  const EndedRun verdict = conductCaptured([] {
    recordVerdict(true, "PCT=10 OK");
    endRun(0);
  });
  EXPECT_EQ(verdict.outcome.kind, RunOutcome::Kind::kVerdict);
  EXPECT_TRUE(verdict.outcome.accepted);
  EXPECT_EQ(verdict.outcome.verdictLine, "PCT=10 OK");
  EXPECT_EQ(verdict.outcome.exitStatus, 0);
  EXPECT_EQ(verdict.standardOutput, "");

  const EndedRun plain = conductCaptured([] {
    writeStandardError("to the run's own handle\n");
    endRun(7);
  });
  EXPECT_EQ(plain.outcome.exitStatus, 7);
  EXPECT_EQ(plain.outcome.verdictLine, "");
  EXPECT_EQ(plain.standardError, "to the run's own handle\n");
}

TEST(ConductRun, LeavesNoEnvironmentBehind) {
  static int seenOutput = -1;
  conductCaptured([] {
    seenOutput = currentEnvironment().standardOutput;
    endRun(0);
  });
  EXPECT_GT(seenOutput, 2) << "the body saw the run's environment";
  EXPECT_EQ(currentEnvironment().standardOutput, 1) << "the default once the run is over";
}

}  // namespace
}  // namespace segcheck
