// The judging behind the adapters, made in-process: whole judgements of a
// jury answer and of a contestant's output.

#include "adapters/judging.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "adapters/judge_conventions.h"
#include "support/checker_texts.h"
#include "support/process.h"

namespace segcheck {
namespace {

using test::kAbc;

TEST(FeedbackFileTest, JoinsWithOneSlash) {
  EXPECT_EQ(feedbackFile("feedback/", "judgemessage.txt"), "feedback/judgemessage.txt");
  EXPECT_EQ(feedbackFile("feedback", "judgemessage.txt"), "feedback/judgemessage.txt");
  EXPECT_EQ(feedbackFile("/", "judgeerror.txt"), "/judgeerror.txt");
  EXPECT_EQ(feedbackFile("", "judgeerror.txt"), "judgeerror.txt");
}

// A pipe holding `bytes`, its read end returned.
int pipeHolding(const std::string& bytes) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  EXPECT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(ends[1]);
  return ends[0];
}

TEST(JudgeSubmissionTest, ReadsTheContestantFromTheGivenStandardInput) {
  test::ScratchDir dir;
  Submission submission;
  submission.instance = dir.write("in.txt", kAbc);
  submission.juryAnswer = dir.write("jury.txt", "a bc.");
  submission.standardInput = pipeHolding("a b c.");
  const Judgement judgement = judgeSubmission(submission);
  EXPECT_EQ(judgement.kind, Judgement::Kind::kRejected);
  EXPECT_EQ(judgement.message, "Numarul de cuvinte nu e minim ");
  // The handle is the caller's: still open, at the end of its data.
  char byte;
  EXPECT_EQ(read(submission.standardInput, &byte, 1), 0);
  close(submission.standardInput);
}

// Each judgement is two whole runs of the checker on the same instance: no
// state may pass from one run, or one judgement, to the next.
TEST(JudgeSubmissionTest, RepeatedJudgementsAreIndependent) {
  test::ScratchDir dir;
  Submission submission;
  submission.instance = dir.write("in.txt", kAbc);
  submission.juryAnswer = dir.write("jury.txt", "ab c.");
  submission.contestantOutput = dir.file("out.txt");
  const std::vector<std::pair<std::string, std::string>> answers = {
      {"abc.", "Cuvantul : abc nu exista in dictionar"},
      {"a bc.", ""},
      {"a\r\nbc.", "Caracter incorect : \"\\r\" in loc de \"b\""},
      {"ab c.", ""},
  };
  for (const auto& [answer, message] : answers) {
    SCOPED_TRACE(answer);
    dir.write("out.txt", answer);
    const Judgement judgement = judgeSubmission(submission);
    EXPECT_EQ(judgement.kind,
              message.empty() ? Judgement::Kind::kAccepted : Judgement::Kind::kRejected);
    EXPECT_EQ(judgement.message, message);
  }
}

TEST(JudgeSubmissionTest, JuryAnswerIsJudgedBeforeTheContestantsOutput) {
  test::ScratchDir dir;
  Submission submission;
  submission.instance = dir.write("in.txt", kAbc);
  submission.juryAnswer = dir.write("jury.txt", "abc.");
  submission.contestantOutput = dir.file("missing.txt");
  const Judgement judgement = judgeSubmission(submission);
  EXPECT_EQ(judgement.kind, Judgement::Kind::kJudgeFailure);
  EXPECT_EQ(judgement.message, "the checker rejects the jury answer '" + submission.juryAnswer +
                                   "' on the instance '" + submission.instance +
                                   "': Cuvantul : abc nu exista in dictionar");
}

TEST(JudgeSubmissionTest, NamesAreEscapedInReasons) {
  test::ScratchDir dir;
  Submission submission;
  submission.instance = dir.file("in\tput\xff.txt");
  submission.juryAnswer = dir.write("jury.txt", "a bc.");
  const Judgement judgement = judgeSubmission(submission);
  EXPECT_EQ(judgement.kind, Judgement::Kind::kJudgeFailure);
  EXPECT_EQ(judgement.message, "cannot open the instance '" + dir.path() +
                                   "/in\\tput\\xff.txt': No such file or directory");
}

}  // namespace
}  // namespace segcheck
