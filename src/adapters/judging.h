// Judging one submission for a judge adapter: whole checker runs made
// in-process, their outcome reduced to the three kinds every judge keeps
// apart.
//
// The jury answer is judged first, then the contestant's output, each by one
// run of the checker on the same instance, analysed once for both
// (CheckerSession). The adapter opens every file itself, so that a name is
// used whole whatever bytes it holds (the checker's command tail would split
// it at blanks). The instance reaches the run as reopeningName's name
// ("/dev/fd/N"), which the checker opens afresh, from its first byte; the
// answer is the run's standard input; the verdict line, the
// run-time error line and the checker's standard-error line go to /dev/null,
// the outcome being taken from the RunOutcome. Nothing the checker writes
// reaches this process's standard output or standard error.
#pragma once

#include <optional>
#include <string>

#include "textio/byte_display.h"

namespace segcheck {

struct Judgement {
  enum class Kind { kAccepted, kRejected, kJudgeFailure };
  Kind kind = Kind::kJudgeFailure;
  // kRejected: the checker's message (its verdict line after "PCT=0 ").
  // kJudgeFailure: what is broken, naming the file. Empty for kAccepted.
  // Already shown through displayBytes in the submission's display: no
  // control byte, no invalid UTF-8.
  std::string message;
  // kRejected: where the checker rejected the output (describePlace, for a
  // second feedback line); empty when the fault has no place (the file
  // cannot be opened).
  std::string place;
  // kRejected: the contestant's output file could not be opened, so the
  // message is "Nu exista fisier de iesire".
  bool noOutputFile = false;
};

struct Submission {
  std::string instance;
  std::string juryAnswer;
  // nullopt: the contestant's output is read from `standardInput`, which
  // stays open.
  std::optional<std::string> contestantOutput;
  int standardInput = 0;
  // How the message, the place and a failure's reason show bytes (kCms for
  // a CMS comparator's standard error).
  ByteDisplay display = ByteDisplay::kUtf8;
};

// Judges the submission. A judge-side failure is: the instance or the jury
// answer cannot be opened; a run ends with a run-time error stop (a broken
// instance, a read failure of either answer); the checker rejects the jury
// answer. A contestant file that cannot be opened is the checker's own
// rejection, "Nu exista fisier de iesire".
Judgement judgeSubmission(const Submission& submission);

}  // namespace segcheck
