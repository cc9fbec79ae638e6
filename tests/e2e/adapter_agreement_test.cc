// Each judge adapter agrees with segcheck on every case of the checker's
// end-to-end table: the instance and the answer the case names (word 1 and
// word 3 of its command line) are judged by segcheck, writing its verdict
// file, and by each adapter as its judge invokes it, with an answer the
// checker accepts as the jury answer. "PCT=10 OK" must be each adapter's
// acceptance, "PCT=0 " and a message its rejection with that message
// (escaped), a run-time error stop its judge-side failure. A rejection's
// feedback has under the message the same place that segcheck tells on its
// standard error.
//
// Two things of the table have no counterpart in the adapters and are
// mapped as follows. The adapters write no verdict file, so segcheck writes
// its verdict into a file of the scratch directory: the cases whose verdict
// file cannot be created compare the judging of their instance and answer.
// Kattis hands the contestant's output over on an open standard input, so a
// file that cannot be opened is not something it can pass on: such a case
// runs Kattis with standard input closed, which is a judge-side failure.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "adapters/judging.h"
#include "e2e/checker_cases.h"
#include "run/command_line.h"
#include "support/adapter_case.h"
#include "support/case_name.h"
#include "support/checker_case.h"
#include "support/process.h"
#include "textio/byte_display.h"

namespace segcheck::test {
namespace {

struct Outcome {
  enum class Kind { kAccepted, kRejected, kJudgeFailure };
  Kind kind;
  // kRejected: the checker's message, raw.
  std::string message;
  // The verdict file segcheck wrote; empty after a run-time error.
  std::string verdict;
  // kRejected: the place segcheck's "rejected" line gives; empty when it
  // gives none.
  std::string place;
};

// The place the adapters give for segcheck's line "segcheck: rejected:
// FAULT; PLACE": PLACE, and for too many words also FAULT, the counts.
std::string placeOf(const std::string& rejectedLine) {
  const std::string start = "segcheck: rejected: ";
  for (const std::string marker : {"; at answer byte ", "; the output ended at answer byte "}) {
    const std::size_t at = rejectedLine.find(marker);
    if (at == std::string::npos) continue;
    std::string place = rejectedLine.substr(at + 2);
    if (place.ends_with("\n")) place.pop_back();
    const std::string fault = rejectedLine.substr(start.size(), at - start.size());
    if (fault.starts_with("the answer uses ")) place += "; " + fault;
    return place;
  }
  return "";
}

// The judge-facing feedback of a rejection: the message, the place under it.
std::string feedbackOf(const Outcome& reference) {
  const std::string message = segcheck::displayBytes(reference.message);
  return reference.place.empty() ? message : message + "\n" + reference.place;
}

// The table's instances with an answer the checker accepts; an instance not
// listed (a broken one) gets ".", which the adapters never reach.
const std::vector<std::pair<std::string, std::string>> kJuryAnswers = {
    {kAbc, "a bc."},
    {kXab, "0"},
    {kEmptyText, "."},
    {kSeventeen, k16 + " a."},
    {kAlphabet, "a b c d e f g h i j k l m n o p."},
    {kForty, "a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a."},
};

std::string juryAnswerFor(const std::optional<std::string>& instance) {
  for (const auto& [text, answer] : kJuryAnswers) {
    if (instance == text) return answer;
  }
  return ".";
}

// The content of a file the checker could open (an existing file that is
// not a directory); nullopt otherwise.
std::optional<std::string> openableContent(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
  return readFile(path);
}

// The files a case's command line names, with standard input made a file.
struct JudgedFiles {
  std::string instance;
  std::string answer;
};

JudgedFiles filesOf(const CheckerCase& c, const ScratchDir& dir) {
  std::string tail;
  for (const std::string& a : c.arguments) tail += substituteDir(a, dir.path()) + " ";
  JudgedFiles files{std::string(segcheck::commandArgument(tail, 1)),
                    std::string(segcheck::commandArgument(tail, 3))};
  const std::string input = c.standardInput.value_or("");
  // The instance read from standard input takes it to its end, which leaves
  // an empty answer behind it.
  const bool instanceTookInput = files.instance.empty();
  if (instanceTookInput) files.instance = dir.write("stdin-instance.txt", input);
  if (files.answer.empty()) {
    files.answer = dir.write("stdin-answer.txt", instanceTookInput ? "" : input);
  }
  return files;
}

Outcome segcheckOutcome(const JudgedFiles& files, const ScratchDir& dir) {
  const std::string verdictFile = dir.file("reference-verdict.txt");
  const ProcessResult run =
      runProcess(toolPath("segcheck"), {files.instance, "x", files.answer, "x", verdictFile});
  if (run.exitStatus != 0) return {Outcome::Kind::kJudgeFailure, "", "", ""};
  const std::string verdict = readFile(verdictFile).value_or("");
  if (verdict == "PCT=10 OK\r\n") return {Outcome::Kind::kAccepted, "", verdict, ""};
  EXPECT_TRUE(verdict.starts_with("PCT=0 ") && verdict.ends_with("\r\n"))
      << segcheck::displayBytes(verdict);
  EXPECT_TRUE(run.standardError.starts_with("segcheck: rejected: "))
      << segcheck::displayBytes(run.standardError);
  return {Outcome::Kind::kRejected, verdict.substr(6, verdict.size() - 8), verdict,
          placeOf(run.standardError)};
}

void expectKattisAgrees(const Outcome& reference, const JudgedFiles& files, const ScratchDir& dir) {
  SCOPED_TRACE("segcheck-kattis");
  const std::string feedback = dir.file("feedback") + "/";
  mkdir(feedback.c_str(), 0777);
  ProcessOptions options;
  options.standardInput = openableContent(files.answer);
  options.closeStandardInput = !options.standardInput;
  const ProcessResult run = runProcess(toolPath("segcheck-kattis"),
                                       {files.instance, dir.file("jury.txt"), feedback}, options);
  const auto message = readFile(feedback + "judgemessage.txt");
  const auto error = readFile(feedback + "judgeerror.txt");
  EXPECT_EQ(run.standardOutput, "");
  if (!options.standardInput || reference.kind == Outcome::Kind::kJudgeFailure) {
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(message, std::nullopt);
    EXPECT_TRUE(error && error->size() > 1) << "judgeerror.txt";
  } else if (reference.kind == Outcome::Kind::kAccepted) {
    EXPECT_EQ(run.exitStatus, 42);
    EXPECT_EQ(message, std::nullopt);
    EXPECT_EQ(error, std::nullopt);
  } else {
    EXPECT_EQ(run.exitStatus, 43);
    EXPECT_EQ(message, feedbackOf(reference) + "\n");
    EXPECT_EQ(error, std::nullopt);
  }
}

void expectTestlibAgrees(const Outcome& reference, const JudgedFiles& files,
                         const ScratchDir& dir) {
  SCOPED_TRACE("segcheck-testlib");
  const ProcessResult run = runProcess(toolPath("segcheck-testlib"),
                                       {files.instance, files.answer, dir.file("jury.txt")});
  EXPECT_EQ(run.standardOutput, "");
  switch (reference.kind) {
    case Outcome::Kind::kAccepted:
      EXPECT_EQ(run.exitStatus, 0);
      EXPECT_EQ(run.standardError, "ok accepted\n");
      break;
    case Outcome::Kind::kRejected:
      // testlib's presentation error: the output file cannot be opened.
      if (reference.message == "Nu exista fisier de iesire") {
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.standardError, "wrong output format Nu exista fisier de iesire\n");
        break;
      }
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.standardError, "wrong answer " + feedbackOf(reference) + "\n");
      break;
    case Outcome::Kind::kJudgeFailure:
      EXPECT_EQ(run.exitStatus, 3);
      EXPECT_TRUE(run.standardError.starts_with("FAIL "))
          << segcheck::displayBytes(run.standardError);
      break;
  }
}

void expectCmsAgrees(const Outcome& reference, const JudgedFiles& files, const ScratchDir& dir) {
  SCOPED_TRACE("segcheck-cms");
  const ProcessResult run =
      runProcess(toolPath("segcheck-cms"), {files.instance, dir.file("jury.txt"), files.answer});
  switch (reference.kind) {
    case Outcome::Kind::kAccepted:
      EXPECT_EQ(run.exitStatus, 0);
      EXPECT_EQ(run.standardOutput, "1.0\n");
      EXPECT_EQ(run.standardError, "translate:success\n");
      break;
    case Outcome::Kind::kRejected:
      EXPECT_EQ(run.exitStatus, 0);
      EXPECT_EQ(run.standardOutput, "0.0\n");
      EXPECT_EQ(run.standardError,
                segcheck::displayBytes(reference.message, ByteDisplay::kCms) + "\n" +
                    (reference.place.empty() ? "" : "ADMIN_MESSAGE: " + reference.place + "\n"));
      break;
    case Outcome::Kind::kJudgeFailure:
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.standardOutput, "");
      EXPECT_TRUE(run.standardError.starts_with("segcheck-cms: "))
          << segcheck::displayBytes(run.standardError);
      break;
  }
}

class AgreementTest : public testing::TestWithParam<CheckerCase> {};

TEST_P(AgreementTest, EveryAdapterAgreesWithSegcheck) {
  const CheckerCase& c = GetParam();
  ScratchDir dir;
  if (c.instance) dir.write("in.txt", *c.instance);
  if (c.answer) dir.write(c.answerFile, *c.answer);
  const JudgedFiles files = filesOf(c, dir);
  dir.write("jury.txt", juryAnswerFor(openableContent(files.instance)));

  const Outcome reference = segcheckOutcome(files, dir);
  // A case that ends with a verdict has that very verdict as the reference.
  if (c.exitStatus == 0) {
    EXPECT_EQ(segcheck::displayBytes(reference.verdict),
              segcheck::displayBytes(c.verdict.value_or(c.standardOutput)));
  }
  expectKattisAgrees(reference, files, dir);
  expectTestlibAgrees(reference, files, dir);
  expectCmsAgrees(reference, files, dir);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, AgreementTest, testing::ValuesIn(kVerdictCases), NameOfCase());
INSTANTIATE_TEST_SUITE_P(Stops, AgreementTest, testing::ValuesIn(kStopCases), NameOfCase());

}  // namespace
}  // namespace segcheck::test
