#include "adapters/judge_conventions.h"

#include <optional>

#include "adapters/judging.h"
#include "textio/byte_display.h"
#include "textio/exit_codes.h"
#include "textio/failure_text.h"
#include "textio/os_file.h"

namespace segcheck {

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Creates the file, or empties it, and writes `bytes`.
OsStatus writeFile(const std::string& path, std::string_view bytes) {
  int handle = -1;
  const OsStatus created = createOrTruncate(path, handle);
  if (!created.ok()) return created;
  const OsStatus written = writeAll(handle, bytes);
  // A full medium may show only when the file is closed.
  const OsStatus closed = closeHandle(handle);
  return written.ok() ? closed : written;
}

// "cannot write <what> '<name>': <reason>", shown for a judge.
std::string cannotWrite(std::string_view what, const std::string& name, const OsStatus& status) {
  return displayBytes(
      cannotMessage("write" + std::string(what.empty() ? "" : " ") + std::string(what), name,
                    describeSystemError(status.systemError)));
}

Submission submissionOf(const std::string& instance, const std::string& jury,
                        std::optional<std::string> contestant) {
  Submission submission;
  submission.instance = instance;
  submission.juryAnswer = jury;
  submission.contestantOutput = std::move(contestant);
  return submission;
}

int kattisFailure(const std::string& feedback, const std::string& reason) {
  const std::string path = feedbackFile(feedback, "judgeerror.txt");
  std::string told = "segcheck-kattis: " + reason + "\n";
  const OsStatus written = writeFile(path, reason + "\n");
  if (!written.ok()) told += "segcheck-kattis: " + cannotWrite("", path, written) + "\n";
  writeAll(kStandardError, told);
  return kKattisJudgeError;
}

}  // namespace

int kattisValidator(const std::vector<std::string>& arguments) {
  if (arguments.size() < 3) {
    writeAll(kStandardError,
             "segcheck-kattis: usage: segcheck-kattis INSTANCE JURY_ANSWER FEEDBACK_DIR "
             "[ignored ...] < contestant_output\n");
    return kKattisJudgeError;
  }
  const std::string& feedback = arguments[2];
  const Judgement judgement = judgeSubmission(submissionOf(arguments[0], arguments[1], {}));
  switch (judgement.kind) {
    case Judgement::Kind::kAccepted:
      return kKattisAccepted;
    case Judgement::Kind::kRejected: {
      const std::string path = feedbackFile(feedback, "judgemessage.txt");
      const OsStatus written = writeFile(path, judgement.message + "\n");
      if (!written.ok()) return kattisFailure(feedback, cannotWrite("", path, written));
      return kKattisRejected;
    }
    case Judgement::Kind::kJudgeFailure:
      break;
  }
  return kattisFailure(feedback, judgement.message);
}

int testlibChecker(const std::vector<std::string>& arguments) {
  if (arguments.size() < 3) {
    writeAll(kStandardError, "FAIL usage: segcheck-testlib INPUT OUTPUT ANSWER [REPORT]\n");
    return kTestlibFail;
  }
  const Judgement judgement =
      judgeSubmission(submissionOf(arguments[0], arguments[2], arguments[1]));
  std::string line = "FAIL " + judgement.message;
  int status = kTestlibFail;
  if (judgement.kind == Judgement::Kind::kAccepted) {
    line = "ok";
    status = kTestlibOk;
  } else if (judgement.kind == Judgement::Kind::kRejected) {
    line = "wrong answer " + judgement.message;
    status = kTestlibWrongAnswer;
  }
  line += "\n";
  if (arguments.size() < 4) {
    writeAll(kStandardError, line);
    return status;
  }
  const OsStatus written = writeFile(arguments[3], line);
  if (!written.ok()) {
    writeAll(kStandardError, "FAIL " + cannotWrite("the report", arguments[3], written) + "\n");
    return kTestlibFail;
  }
  return status;
}

int cmsComparator(const std::vector<std::string>& arguments) {
  if (arguments.size() < 3) {
    writeAll(kStandardError,
             "segcheck-cms: usage: segcheck-cms INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT\n");
    return kCmsJudgeError;
  }
  const Judgement judgement =
      judgeSubmission(submissionOf(arguments[0], arguments[1], arguments[2]));
  if (judgement.kind == Judgement::Kind::kJudgeFailure) {
    writeAll(kStandardError, "segcheck-cms: " + judgement.message + "\n");
    return kCmsJudgeError;
  }
  const bool accepted = judgement.kind == Judgement::Kind::kAccepted;
  const OsStatus scored = writeAll(kStandardOutput, accepted ? "1.0\n" : "0.0\n");
  if (!scored.ok()) {
    writeAll(kStandardError, "segcheck-cms: " + cannotWrite("the score", "", scored) + "\n");
    return kCmsJudgeError;
  }
  writeAll(kStandardError, accepted ? "translate:success\n" : judgement.message + "\n");
  return kCmsJudged;
}

std::vector<std::string> programArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

std::string feedbackFile(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && !path.ends_with('/')) path += '/';
  path += name;
  return path;
}

}  // namespace segcheck
