#include "adapters/judging.h"

#include "checker/run_checker.h"
#include "run/rejection.h"
#include "textio/byte_display.h"
#include "textio/failure_text.h"
#include "textio/os_file.h"
#include "textio/text_bytes.h"
#include "textio/text_reader.h"
#include "validation/answer_scanner.h"

namespace segcheck {

namespace {

constexpr std::string_view kFailurePrefix = "PCT=0 ";
constexpr const char* kSinkName = "/dev/null";

// A handle this process opened, closed when the object goes.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  ~OwnedHandle() {
    if (handle_ >= 0) closeHandle(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  // Opens an existing file for reading, as the checker opens its files (a
  // directory is refused).
  OsStatus openExistingFile(const std::string& name) {
    const OsStatus status = openExisting(name, handle_);
    if (!status.ok()) handle_ = -1;
    return status;
  }

  OsStatus openSink() {
    const OsStatus status = openDiscard(handle_);
    if (!status.ok()) handle_ = -1;
    return status;
  }

  int get() const { return handle_; }

 private:
  int handle_ = -1;
};

Judgement judgementOf(Judgement::Kind kind, std::string message) {
  Judgement judgement;
  judgement.kind = kind;
  judgement.message = std::move(message);
  return judgement;
}

Judgement judgeFailure(const std::string& reason, ByteDisplay display) {
  return judgementOf(Judgement::Kind::kJudgeFailure, displayBytes(reason, display));
}

// A file of the submission that cannot be opened.
Judgement openFailure(std::string_view what, const std::string& name, const OsStatus& status,
                      ByteDisplay display) {
  return judgeFailure(
      cannotMessage("open " + std::string(what), name, describeSystemError(status.systemError)),
      display);
}

std::string quoted(const std::string& name) {
  return "'" + name + "'";
}

// One run of the checker in the session: the instance by its descriptor
// (read at the session's first run), the answer on the run's standard input,
// every line the run writes into the sink.
RunOutcome runOnce(CheckerSession& session, int instance, int answer, int sink) {
  RunEnvironment environment;
  environment.commandTail = reopeningName(instance);
  environment.standardInput = answer;
  environment.standardOutput = sink;
  environment.standardError = sink;
  return session.judge(environment);
}

// The run-time error of a run, told with what was being judged.
std::string runFailureReason(const RunOutcome& outcome, const std::string& answer,
                             const std::string& instanceName) {
  return "run-time error " + std::to_string(outcome.errorCode) + " judging " + answer +
         " on the instance " + quoted(instanceName) + ": " + outcome.errorReason;
}

Judgement runFailure(const RunOutcome& outcome, const std::string& answer,
                     const std::string& instanceName, ByteDisplay display) {
  return judgeFailure(runFailureReason(outcome, answer, instanceName), display);
}

std::string messageOf(const RunOutcome& outcome) {
  std::string_view line = outcome.verdictLine;
  if (line.substr(0, kFailurePrefix.size()) == kFailurePrefix) {
    line.remove_prefix(kFailurePrefix.size());
  }
  return std::string(line);
}

// Whether the instance's first line end is an LF with no CR before it. A
// judge that converts the test files to LF line ends leaves every instance
// so, and the checker then refuses it (or reads another text than the
// setter's), which the setter could not tell from the reason alone.
bool firstLineEndsInLfAlone(int instance) {
  // Far beyond the longest text line the checker loads.
  constexpr std::size_t kLookedAt = 64 * 1024;
  TextReader reader;
  reader.openForReading(reopeningName(instance));
  for (std::size_t seen = 0; seen < kLookedAt;) {
    // A chunk stops before a CR or a 26, never at an LF.
    const std::string_view chunk = reader.readChunk(kChunkLength);
    if (reader.errorCode() != 0 || chunk.empty()) return false;
    if (chunk.find(static_cast<char>(kLineFeed)) != std::string_view::npos) return true;
    seen += chunk.size();
  }
  return false;
}

// A judge-side failure of the jury's run, with the likely cause when the
// instance's line ends are LF alone.
Judgement juryFailure(std::string reason, int instance, ByteDisplay display) {
  if (firstLineEndsInLfAlone(instance)) {
    reason +=
        " (the instance's first line ends with LF alone, not CR LF: the test files were "
        "probably converted to LF line ends by the judge)";
  }
  return judgeFailure(reason, display);
}

// Judges the jury answer; nullopt when the checker accepts it.
std::optional<Judgement> juryFault(CheckerSession& session, const Submission& submission,
                                   int instance, int sink) {
  const std::string jury = "the jury answer " + quoted(submission.juryAnswer);
  OwnedHandle answer;
  const OsStatus opened = answer.openExistingFile(submission.juryAnswer);
  if (!opened.ok()) {
    return openFailure("the jury answer", submission.juryAnswer, opened, submission.display);
  }
  const RunOutcome outcome = runOnce(session, instance, answer.get(), sink);
  if (outcome.kind == RunOutcome::Kind::kRuntimeError) {
    return juryFailure(runFailureReason(outcome, jury, submission.instance), instance,
                       submission.display);
  }
  if (outcome.accepted) return std::nullopt;
  return juryFailure("the checker rejects " + jury + " on the instance " +
                         quoted(submission.instance) + ": " + messageOf(outcome),
                     instance, submission.display);
}

Judgement contestantJudgement(CheckerSession& session, const Submission& submission, int instance,
                              int sink) {
  OwnedHandle opened;
  int answer = submission.standardInput;
  std::string contestant = "the contestant output (standard input)";
  if (submission.contestantOutput) {
    contestant = "the contestant output " + quoted(*submission.contestantOutput);
    if (!opened.openExistingFile(*submission.contestantOutput).ok()) {
      Judgement missing =
          judgementOf(Judgement::Kind::kRejected, std::string(kNoAnswerFileMessage));
      missing.noOutputFile = true;
      return missing;
    }
    answer = opened.get();
  }
  const RunOutcome outcome = runOnce(session, instance, answer, sink);
  if (outcome.kind == RunOutcome::Kind::kRuntimeError) {
    return runFailure(outcome, contestant, submission.instance, submission.display);
  }
  if (outcome.accepted) return judgementOf(Judgement::Kind::kAccepted, "");
  Judgement rejected =
      judgementOf(Judgement::Kind::kRejected, displayBytes(messageOf(outcome), submission.display));
  if (outcome.rejection) rejected.place = describePlace(*outcome.rejection, submission.display);
  return rejected;
}

}  // namespace

Judgement judgeSubmission(const Submission& submission) {
  OwnedHandle sink;
  const OsStatus sinkOpened = sink.openSink();
  if (!sinkOpened.ok()) {
    return judgeFailure(cannotMessage("open " + std::string(kSinkName), "",
                                      describeSystemError(sinkOpened.systemError)),
                        submission.display);
  }
  OwnedHandle instance;
  const OsStatus instanceOpened = instance.openExistingFile(submission.instance);
  if (!instanceOpened.ok()) {
    return openFailure("the instance", submission.instance, instanceOpened, submission.display);
  }
  // The instance is read and analysed once, for both answers.
  CheckerSession session;
  if (auto fault = juryFault(session, submission, instance.get(), sink.get())) return *fault;
  return contestantJudgement(session, submission, instance.get(), sink.get());
}

}  // namespace segcheck
