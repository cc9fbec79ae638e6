// Whole runs made in-process, for what a harness cannot provoke from outside:
// memory refused for a table.

#include "checker/run_checker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/process.h"

namespace segcheck {
namespace {

int gRefusedTable = -1;
int gTablesRequested = 0;

void* refusingAllocator(std::size_t bytes, int tableIndex) {
  ++gTablesRequested;
  if (tableIndex == gRefusedTable) return nullptr;
  return std::malloc(bytes);
}

std::string drain(int handle) {
  std::string bytes;
  char buffer[4096];
  ssize_t n;
  while ((n = read(handle, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
  return bytes;
}

struct CapturedRun {
  RunOutcome outcome;
  std::string standardOutput;
  std::string standardError;
};

CapturedRun runCaptured(const std::string& tail) {
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  RunEnvironment environment;
  environment.commandTail = tail;
  environment.standardInput = open("/dev/null", O_RDONLY);
  environment.standardOutput = out[1];
  environment.standardError = err[1];
  environment.allocateTable = refusingAllocator;
  CapturedRun run;
  run.outcome = runChecker(environment);
  close(out[1]);
  close(err[1]);
  close(environment.standardInput);
  run.standardOutput = drain(out[0]);
  run.standardError = drain(err[0]);
  close(out[0]);
  close(err[0]);
  return run;
}

TEST(RunCheckerTest, RefusedTableStopsBeforeAnyFileIsOpened) {
  const char* kNames[] = {"position table", "occurrence masks", "word counts"};
  for (int table = 0; table < 3; ++table) {
    SCOPED_TRACE(kNames[table]);
    test::ScratchDir dir;
    const std::string verdict = dir.write("out.txt", "earlier\r\n");
    gRefusedTable = table;
    gTablesRequested = 0;
    // The instance does not exist: had it been opened, the stop would be 002.
    const CapturedRun run =
        runCaptured(dir.file("missing.txt") + " x " + dir.file("ans.txt") + " x " + verdict);
    EXPECT_EQ(run.outcome.exitStatus, 203);
    EXPECT_EQ(run.outcome.kind, RunOutcome::Kind::kRuntimeError);
    EXPECT_EQ(gTablesRequested, table + 1) << "no table is requested after a refused one";
    EXPECT_TRUE(std::regex_match(run.standardOutput,
                                 std::regex("Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
        << run.standardOutput;
    EXPECT_EQ(run.standardError,
              std::string("segcheck: cannot obtain memory for the ") + kNames[table] + "\n");
    EXPECT_EQ(test::readFile(verdict), "earlier\r\n");
  }
  gRefusedTable = -1;
}

TEST(RunCheckerTest, OutcomeCarriesTheVerdictLine) {
  test::ScratchDir dir;
  const std::string instance = dir.write("in.txt", "abc.\r\nab\r\nc\r\n");
  const std::string answer = dir.write("ans.txt", "abc.");
  const CapturedRun run = runCaptured(instance + " x " + answer);
  EXPECT_EQ(run.outcome.kind, RunOutcome::Kind::kVerdict);
  EXPECT_EQ(run.outcome.exitStatus, 0);
  EXPECT_FALSE(run.outcome.accepted);
  EXPECT_EQ(run.outcome.verdictLine, "PCT=0 Cuvantul : abc nu exista in dictionar");
  EXPECT_EQ(run.standardOutput, "PCT=0 Cuvantul : abc nu exista in dictionar\r\n");
  EXPECT_EQ(
      run.standardError,
      "segcheck: rejected: the answer word \"abc\" is not a dictionary word; at answer byte 1 "
      "(word 1), text byte 1: |abc|.\n");
  ASSERT_TRUE(run.outcome.rejection.has_value());
  EXPECT_EQ(run.outcome.rejection->fault, Rejection::Fault::kUnknownWord);
  EXPECT_EQ(run.outcome.rejection->answerWord, "abc");
}

// Runs with the standard input given, every line into /dev/null.
RunOutcome outcomeOf(CheckerSession* session, const std::string& tail, int answer) {
  RunEnvironment environment;
  environment.commandTail = tail;
  environment.standardInput = answer;
  environment.standardOutput = open("/dev/null", O_WRONLY);
  environment.standardError = environment.standardOutput;
  const RunOutcome outcome = session ? session->judge(environment) : runChecker(environment);
  close(environment.standardOutput);
  return outcome;
}

// A session judges each answer as a whole run would, the instance analysed
// once: after the first run, the instance is not read again.
TEST(CheckerSessionTest, JudgesEachAnswerAsAWholeRunDoes) {
  test::ScratchDir dir;
  const std::string instance = dir.write("in.txt", "abc.\r\na\r\nb\r\nc\r\nab\r\nbc\r\n");
  const std::vector<std::string> answers = {"a bc.", "a b c.", "abc.", "a bcd", "", "0"};
  std::vector<RunOutcome> alone;
  for (std::size_t k = 0; k < answers.size(); ++k) {
    const std::string path = dir.write("ans" + std::to_string(k) + ".txt", answers[k]);
    alone.push_back(outcomeOf(nullptr, instance + " x " + path, 0));
  }
  CheckerSession session;
  for (std::size_t k = 0; k < answers.size(); ++k) {
    SCOPED_TRACE(answers[k]);
    const std::string path = dir.file("ans" + std::to_string(k) + ".txt");
    const RunOutcome judged = outcomeOf(&session, instance + " x " + path, 0);
    EXPECT_EQ(judged.kind, alone[k].kind);
    EXPECT_EQ(judged.accepted, alone[k].accepted);
    EXPECT_EQ(judged.verdictLine, alone[k].verdictLine);
    EXPECT_EQ(judged.rejection.has_value(), alone[k].rejection.has_value());
    std::remove(instance.c_str());
  }
}

// A run that stopped before the answer leaves nothing analysed: the next one
// reads the instance again.
TEST(CheckerSessionTest, RunsWholeAgainAfterAStop) {
  test::ScratchDir dir;
  const std::string answer = dir.write("ans.txt", "a bc.");
  CheckerSession session;
  const RunOutcome missing = outcomeOf(&session, dir.file("in.txt") + " x " + answer, 0);
  EXPECT_EQ(missing.kind, RunOutcome::Kind::kRuntimeError);
  EXPECT_EQ(missing.errorCode, 2);
  dir.write("in.txt", "abc.\r\na\r\nbc\r\n");
  const RunOutcome judged = outcomeOf(&session, dir.file("in.txt") + " x " + answer, 0);
  EXPECT_EQ(judged.kind, RunOutcome::Kind::kVerdict);
  EXPECT_TRUE(judged.accepted);
}

}  // namespace
}  // namespace segcheck
