#include "adapters/judging.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "run/run_control.h"
#include "textio/os_file.h"
#include "validation/answer_scanner.h"

namespace segcheck {

namespace {

constexpr std::string_view kFailurePrefix = "PCT=0 ";

// A handle this process opened, closed when the object goes.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  ~OwnedHandle() {
    if (handle_ >= 0) ::close(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  // Opens an existing file for reading, as the checker opens its files (a
  // directory is refused). Returns the system's text of the failure, or
  // nullopt on success.
  std::optional<std::string> openExistingFile(const std::string& name) {
    const OsStatus status = openExisting(name, handle_);
    if (status.ok()) return std::nullopt;
    handle_ = -1;
    return describeSystemError(status.systemError);
  }

  std::optional<std::string> openSink() {
    handle_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (handle_ >= 0) return std::nullopt;
    return describeSystemError(errno);
  }

  int get() const { return handle_; }

 private:
  int handle_ = -1;
};

Judgement judgeFailure(const std::string& reason) {
  return Judgement{Judgement::Kind::kJudgeFailure, escapeForJudge(reason)};
}

std::string quoted(const std::string& name) {
  return "'" + name + "'";
}

// One whole run of the checker: the instance by its descriptor, the answer
// on the run's standard input, every line the run writes into the sink.
RunOutcome runOnce(int instance, int answer, int sink) {
  RunEnvironment environment;
  environment.commandTail = "/dev/fd/" + std::to_string(instance);
  environment.standardInput = answer;
  environment.standardOutput = sink;
  environment.standardError = sink;
  return runChecker(environment);
}

// The run-time error of a run, told with what was being judged.
Judgement runFailure(const RunOutcome& outcome, const std::string& answer,
                     const std::string& instanceName) {
  return judgeFailure("run-time error " + std::to_string(outcome.errorCode) + " judging " + answer +
                      " on the instance " + quoted(instanceName) + ": " + outcome.errorReason);
}

std::string messageOf(const RunOutcome& outcome) {
  std::string_view line = outcome.verdictLine;
  if (line.starts_with(kFailurePrefix)) line.remove_prefix(kFailurePrefix.size());
  return std::string(line);
}

// Judges the jury answer; nullopt when the checker accepts it.
std::optional<Judgement> juryFault(const Submission& submission, int instance, int sink) {
  const std::string jury = "the jury answer " + quoted(submission.juryAnswer);
  OwnedHandle answer;
  if (auto error = answer.openExistingFile(submission.juryAnswer)) {
    return judgeFailure("cannot open " + jury + ": " + *error);
  }
  const RunOutcome outcome = runOnce(instance, answer.get(), sink);
  if (outcome.kind == RunOutcome::Kind::kRuntimeError) {
    return runFailure(outcome, jury, submission.instance);
  }
  if (outcome.accepted) return std::nullopt;
  return judgeFailure("the checker rejects " + jury + " on the instance " +
                      quoted(submission.instance) + ": " + messageOf(outcome));
}

Judgement contestantJudgement(const Submission& submission, int instance, int sink) {
  OwnedHandle opened;
  int answer = submission.standardInput;
  std::string contestant = "the contestant output (standard input)";
  if (submission.contestantOutput) {
    contestant = "the contestant output " + quoted(*submission.contestantOutput);
    if (opened.openExistingFile(*submission.contestantOutput)) {
      return Judgement{Judgement::Kind::kRejected, std::string(kNoAnswerFileMessage)};
    }
    answer = opened.get();
  }
  const RunOutcome outcome = runOnce(instance, answer, sink);
  if (outcome.kind == RunOutcome::Kind::kRuntimeError) {
    return runFailure(outcome, contestant, submission.instance);
  }
  if (outcome.accepted) return Judgement{Judgement::Kind::kAccepted, ""};
  return Judgement{Judgement::Kind::kRejected, escapeForJudge(messageOf(outcome))};
}

}  // namespace

Judgement judgeSubmission(const Submission& submission) {
  OwnedHandle sink;
  if (auto error = sink.openSink()) return judgeFailure("cannot open /dev/null: " + *error);
  OwnedHandle instance;
  if (auto error = instance.openExistingFile(submission.instance)) {
    return judgeFailure("cannot open the instance " + quoted(submission.instance) + ": " + *error);
  }
  if (auto fault = juryFault(submission, instance.get(), sink.get())) return *fault;
  return contestantJudgement(submission, instance.get(), sink.get());
}

std::string escapeForJudge(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == '\\') {
      shown += "\\\\";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c >= 32 && c < 127) {
      shown += byte;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      shown += hex;
    }
  }
  return shown;
}

}  // namespace segcheck
