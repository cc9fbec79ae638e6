#include "adapters/judge_conventions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "adapters/judging.h"
#include "run/run_control.h"

namespace segcheck {

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Writes all of `bytes`; false with errno set when the handle refuses them.
bool writeAll(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(handle, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Creates the file, or empties it, and writes `bytes`; the system's text of
// the failure, or nullopt.
std::optional<std::string> writeFile(const std::string& path, std::string_view bytes) {
  const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (handle < 0) return describeSystemError(errno);
  const bool written = writeAll(handle, bytes);
  const int writeError = errno;
  // A full medium may show only when the file is closed.
  const bool closed = ::close(handle) == 0;
  if (!written) return describeSystemError(writeError);
  if (!closed) return describeSystemError(errno);
  return std::nullopt;
}

std::string cannotWrite(const std::string& what, const std::string& error) {
  return escapeForJudge("cannot write " + what + ": " + error);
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
  if (auto error = writeFile(path, reason + "\n")) {
    told += "segcheck-kattis: " + cannotWrite("'" + path + "'", *error) + "\n";
  }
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
      if (auto error = writeFile(path, judgement.message + "\n")) {
        return kattisFailure(feedback, cannotWrite("'" + path + "'", *error));
      }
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
  if (auto error = writeFile(arguments[3], line)) {
    writeAll(kStandardError,
             "FAIL " + cannotWrite("the report '" + arguments[3] + "'", *error) + "\n");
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
  if (!writeAll(kStandardOutput, accepted ? "1.0\n" : "0.0\n")) {
    writeAll(kStandardError,
             "segcheck-cms: " + cannotWrite("the score", describeSystemError(errno)) + "\n");
    return kCmsJudgeError;
  }
  writeAll(kStandardError, accepted ? "translate:success\n" : judgement.message + "\n");
  return 0;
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
