#include "adapters/judge_conventions.h"

#include <optional>

#include "adapters/judge_statuses.h"
#include "adapters/judging.h"
#include "textio/byte_display.h"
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
std::string cannotWrite(std::string_view what, const std::string& name, const OsStatus& status,
                        ByteDisplay display = ByteDisplay::kUtf8) {
  return displayBytes(
      cannotMessage("write" + std::string(what.empty() ? "" : " ") + std::string(what), name,
                    describeSystemError(status.systemError)),
      display);
}

Submission submissionOf(const std::string& instance, const std::string& jury,
                        std::optional<std::string> contestant) {
  Submission submission;
  submission.instance = instance;
  submission.juryAnswer = jury;
  submission.contestantOutput = std::move(contestant);
  return submission;
}

// The judge-facing text of a rejection: the checker's message, and under it
// the place line when there is one. No line end after the last line.
std::string feedbackOf(const Judgement& judgement) {
  if (judgement.place.empty()) return judgement.message;
  return judgement.message + "\n" + judgement.place;
}

int kattisFailure(const std::string& feedback, const std::string& reason) {
  const std::string path = feedbackFile(feedback, "judgeerror.txt");
  std::string told = "segcheck-kattis: " + reason + "\n";
  const OsStatus written = writeFile(path, reason + "\n");
  if (!written.ok()) told += "segcheck-kattis: " + cannotWrite("", path, written) + "\n";
  writeAll(kStandardError, told);
  return kKattisJudgeError;
}

bool hasTeamFeedbackFlag(const std::vector<std::string>& arguments) {
  for (std::size_t k = 3; k < arguments.size(); ++k) {
    if (arguments[k] == kTeamFeedbackFlag) return true;
  }
  return false;
}

}  // namespace

int kattisValidator(const std::vector<std::string>& arguments) {
  const std::string& feedback = arguments[2];
  const Judgement judgement = judgeSubmission(submissionOf(arguments[0], arguments[1], {}));
  switch (judgement.kind) {
    case Judgement::Kind::kAccepted:
      return kKattisAccepted;
    case Judgement::Kind::kRejected: {
      const std::string path = feedbackFile(feedback, "judgemessage.txt");
      const OsStatus written = writeFile(path, feedbackOf(judgement) + "\n");
      if (!written.ok()) return kattisFailure(feedback, cannotWrite("", path, written));
      if (!hasTeamFeedbackFlag(arguments)) return kKattisRejected;
      // Teams see the verdict's reason only: the place would tell them the
      // jury's text.
      const std::string team = feedbackFile(feedback, "teammessage.txt");
      const OsStatus told = writeFile(team, judgement.message + "\n");
      if (!told.ok()) return kattisFailure(feedback, cannotWrite("", team, told));
      return kKattisRejected;
    }
    case Judgement::Kind::kJudgeFailure:
      break;
  }
  return kattisFailure(feedback, judgement.message);
}

int testlibChecker(const std::vector<std::string>& arguments) {
  const TestlibArguments parsed = parseTestlibArguments(arguments);
  if (!parsed.failure.empty()) {
    std::string told = "FAIL " + parsed.failure + "\n";
    if (parsed.beforeRegistration) told += "FAIL " + std::string(kTestlibUnregistered) + "\n";
    writeAll(kStandardError, told);
    return kTestlibFail;
  }
  const TestlibVerdict verdict =
      testlibVerdict(judgeSubmission(submissionOf(parsed.input, parsed.answer, parsed.output)));
  const TestlibOutcome outcome = verdict.outcome;
  const std::string& message = verdict.message;
  if (!parsed.report) {
    writeAll(kStandardError, testlibOutcomeLine(outcome, message));
    return testlibExitStatus(outcome);
  }
  const std::string report = parsed.xmlReport ? testlibXmlReport(outcome, message) : message;
  const OsStatus written = writeFile(*parsed.report, report);
  if (!written.ok()) {
    writeAll(kStandardError, "FAIL " + cannotWrite("the report", *parsed.report, written) + "\n");
    return kTestlibFail;
  }
  writeAll(kStandardError, kTestlibSeeReport);
  return testlibExitStatus(outcome);
}

TestlibVerdict testlibVerdict(const Judgement& judgement) {
  TestlibVerdict verdict;
  verdict.message = judgement.message;
  if (judgement.kind == Judgement::Kind::kAccepted) {
    verdict.outcome = TestlibOutcome::kOk;
    verdict.message = kTestlibAcceptedMessage;
  } else if (judgement.kind == Judgement::Kind::kRejected) {
    verdict.outcome =
        judgement.noOutputFile ? TestlibOutcome::kPresentationError : TestlibOutcome::kWrongAnswer;
    verdict.message = feedbackOf(judgement);
  }
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::string& message = verdict.message;
  std::size_t end = message.size();
  while (end > 0 && blank(message[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && blank(message[begin])) ++begin;
  message = message.substr(begin, end - begin);
  return verdict;
}

TestlibArguments parseTestlibArguments(const std::vector<std::string>& arguments) {
  TestlibArguments parsed;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--testset") {
      // testlib takes an empty testset for a missing one.
      if (!hasValue || arguments[i + 1].empty()) {
        parsed.failure = "Expected non-empty testset after --testset command line parameter";
        parsed.beforeRegistration = true;
        return parsed;
      }
      ++i;
      continue;
    }
    if (argument == "--group") {
      if (!hasValue) {
        parsed.failure = "Expected group after --group command line parameter";
        parsed.beforeRegistration = true;
        return parsed;
      }
      ++i;
      continue;
    }
    positional.push_back(argument);
  }
  if (positional.size() < 3 || positional.size() > 5) {
    parsed.failure = kTestlibUsage;
    return parsed;
  }
  if (positional.size() == 5 && positional[4] != "-appes" && positional[4] != "-APPES") {
    parsed.failure = kTestlibAppesUsage;
    return parsed;
  }
  parsed.input = positional[0];
  parsed.output = positional[1];
  parsed.answer = positional[2];
  if (positional.size() >= 4) parsed.report = positional[3];
  parsed.xmlReport = positional.size() == 5;
  return parsed;
}

std::string testlibOutcomeLine(TestlibOutcome outcome, std::string_view message) {
  static constexpr std::string_view kNames[] = {"ok ", "wrong answer ", "wrong output format ",
                                                "FAIL "};
  std::string line(kNames[static_cast<int>(outcome)]);
  line += message;
  line += '\n';
  return line;
}

std::string testlibXmlReport(TestlibOutcome outcome, std::string_view message) {
  static constexpr std::string_view kOutcomes[] = {"accepted", "wrong-answer", "presentation-error",
                                                   "fail"};
  std::string report = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"";
  report += kOutcomes[static_cast<int>(outcome)];
  report += "\">";
  for (const char c : message) {
    switch (c) {
      case '&':
        report += "&amp;";
        break;
      case '<':
        report += "&lt;";
        break;
      case '>':
        report += "&gt;";
        break;
      case '"':
        report += "&quot;";
        break;
      default:
        // The line end between the message and its place is the only byte
        // below 32 that reaches here (the text is shown through
        // displayBytes); testlib writes every such byte as ".".
        report += static_cast<unsigned char>(c) < 32 ? '.' : c;
    }
  }
  report += "</result>\n";
  return report;
}

int testlibExitStatus(TestlibOutcome outcome) {
  switch (outcome) {
    case TestlibOutcome::kOk:
      return kTestlibOk;
    case TestlibOutcome::kWrongAnswer:
      return kTestlibWrongAnswer;
    case TestlibOutcome::kPresentationError:
      return kTestlibPresentationError;
    case TestlibOutcome::kFail:
      break;
  }
  return kTestlibFail;
}

int cmsComparator(const std::vector<std::string>& arguments) {
  Submission submission = submissionOf(arguments[0], arguments[1], arguments[2]);
  submission.display = ByteDisplay::kCms;
  const Judgement judgement = judgeSubmission(submission);
  if (judgement.kind == Judgement::Kind::kJudgeFailure) {
    writeAll(kStandardError, "segcheck-cms: " + judgement.message + "\n");
    return kCmsJudgeError;
  }
  const bool accepted = judgement.kind == Judgement::Kind::kAccepted;
  const OsStatus scored = writeAll(kStandardOutput, accepted ? "1.0\n" : "0.0\n");
  if (!scored.ok()) {
    writeAll(kStandardError,
             "segcheck-cms: " + cannotWrite("the score", "", scored, ByteDisplay::kCms) + "\n");
    return kCmsJudgeError;
  }
  writeAll(kStandardError, accepted ? "translate:success\n" : cmsFeedback(judgement));
  return kCmsJudged;
}

std::string cmsFeedback(const Judgement& judgement) {
  std::string told = judgement.message + "\n";
  if (!judgement.place.empty()) told += std::string(kCmsAdminPrefix) + judgement.place + "\n";
  return told;
}

std::vector<std::string> programArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

std::string feedbackFile(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace segcheck
