#include "tools/instance_validator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/checker_case.h"
#include "support/process.h"
#include "support/toolkit_support.h"
#include "textio/byte_display.h"
#include "tools/solver.h"

namespace segcheck {
namespace {

using test::ScratchDir;

// Over generated instances, quirks included: the byte scan never disagrees
// with the checker's loading (that would be a ToolError); the validator's
// refusal is the checker's run-time error; its least count is the one the
// checker judges by; and an instance with no error is one on which the
// checker accepts segsolve's answer.
TEST(ValidatorProperty, AgreesWithTheCheckerOnGeneratedInstances) {
  const ScratchDir dir;
  const std::string instance = dir.file("in.txt"), answer = dir.file("ans.txt"),
                    verdict = dir.file("out.txt"), zero = dir.write("zero.txt", "0");
  test::InstanceGenerator generator(77);
  int clean = 0, refused = 0;
  for (int round = 0; round < 2000; ++round) {
    const std::string bytes = generator.next();
    const std::string shown = displayBytes(bytes.substr(0, 300));
    dir.write("in.txt", bytes);
    ValidationReport report;
    const ToolError error = validateInstance(instance, report);
    ASSERT_FALSE(error) << error.reason << " on " << shown;
    // Keeping only the findings a summary shows changes no byte of it.
    ValidationReport kept;
    ASSERT_FALSE(validateInstance(instance, kept, {.keepAll = false}));
    for (const bool strict : {false, true}) {
      const ReportStyle style = {.warningsAreErrors = strict};
      ASSERT_EQ(formatReport("in.txt", kept, style), formatReport("in.txt", report, style))
          << shown;
    }

    const test::CheckerRun expectsZero = test::runCheckerOn(instance, zero, verdict);
    ASSERT_EQ(report.refusalCode, expectsZero.runtimeError ? expectsZero.errorCode : 0) << shown;
    if (report.refusalCode != 0) {
      ++refused;
      EXPECT_TRUE(hasErrors(report, false)) << shown;
      continue;
    }
    EXPECT_EQ(report.leastCount == kUnreachable, expectsZero.verdict == "PCT=10 OK") << shown;
    if (hasErrors(report, false)) continue;
    ++clean;
    std::remove(answer.c_str());
    ASSERT_FALSE(solveInstance(instance, answer)) << shown;
    EXPECT_EQ(test::runCheckerOn(instance, answer, verdict).verdict, "PCT=10 OK") << shown;
  }
  EXPECT_GT(clean, 0);
  EXPECT_GT(refused, 0);
}

Finding at(std::size_t line, std::size_t column, Severity severity, FindingKind kind,
           std::string message) {
  Finding finding;
  finding.severity = severity;
  finding.kind = kind;
  finding.message = std::move(message);
  finding.line = line;
  finding.column = column;
  return finding;
}

ValidationReport reportOf(std::vector<Finding> findings) {
  ValidationReport report;
  report.findings = std::move(findings);
  report.textLength = 3;
  report.textLetters = 3;
  report.dictionaryLines = 2;
  report.distinctUsableWords = 1;
  report.leastCount = 3;
  return report;
}

TEST(FormatReport, CountsWarningsAsErrorsWhenAsked) {
  ValidationReport report =
      reportOf({at(2, 2, Severity::kWarning, FindingKind::kRepeatedWord, "w"),
                at(3, 1, Severity::kError, FindingKind::kEofMarkInside, "e")});
  EXPECT_EQ(formatReport("f", report, false),
            "f:2:2: warning: w\nf:3:1: error: e\n"
            "f: text 3 bytes, 2 dictionary lines, 1 distinct usable word, least word count 3; "
            "1 error, 1 warning\n");
  EXPECT_EQ(formatReport("f", report, true),
            "f:2:2: error: w\nf:3:1: error: e\n"
            "f: text 3 bytes, 2 dictionary lines, 1 distinct usable word, least word count 3; "
            "2 errors, 0 warnings\n");
  report.findings.pop_back();
  EXPECT_FALSE(hasErrors(report, false));
  EXPECT_TRUE(hasErrors(report, true));
}

TEST(FormatReport, SummarisedByKindErrorsFirst) {
  std::vector<Finding> findings;
  for (std::size_t line = 2; line <= 6; ++line) {
    std::string message = "n";
    message += std::to_string(line);
    findings.push_back(at(line, 1, Severity::kNote, FindingKind::kWordNowhere, message));
  }
  findings.insert(findings.begin() + 1,
                  at(2, 4, Severity::kWarning, FindingKind::kTrailingBlanks, "t"));
  findings.push_back(at(7, 1, Severity::kError, FindingKind::kEofMarkInside, "e"));
  findings.push_back(at(8, 1, Severity::kWarning, FindingKind::kRepeatedWord, "r"));
  const ValidationReport report = reportOf(findings);
  const std::string summary =
      "f: text 3 bytes, 2 dictionary lines, 1 distinct usable word, least word count 3; 1 error, "
      "2 warnings, 5 notes\n";
  EXPECT_EQ(formatReport("f", report, ReportStyle{}),
            "f:7:1: error: e\n"
            "f:2:4: warning: t\n"
            "f:8:1: warning: r\n"
            "f:2:1: note: n2\n"
            "f:3:1: note: n3\n"
            "f:4:1: note: n4\n"
            "f: and 2 more of 5 notes: word occurs nowhere in the text (--all lists every "
            "finding)\n" +
                summary);
  EXPECT_EQ(formatReport("f", report, ReportStyle{.detail = ReportDetail::kQuiet}), summary);
  // --werror puts the warnings among the errors; notes stay notes.
  EXPECT_EQ(formatReport("f", report,
                         ReportStyle{.detail = ReportDetail::kQuiet, .warningsAreErrors = true}),
            "f: text 3 bytes, 2 dictionary lines, 1 distinct usable word, least word count 3; 3 "
            "errors, 0 warnings, 5 notes\n");
}

TEST(FormatReport, NoSegmentationComesFirst) {
  ValidationReport report =
      reportOf({at(1, 3, Severity::kWarning, FindingKind::kNoSegmentation, "s")});
  report.leastCount = kUnreachable;
  report.longestSpelled = 2;
  EXPECT_EQ(formatReport("f", report, ReportStyle{}),
            "f: NO SEGMENTATION: dictionary words cannot spell the text, so the only answer "
            "segcheck accepts is '0' (the longest beginning they spell has 2 bytes); say "
            "--expect-no-solution if that is meant\n"
            "f:1:3: warning: s\n"
            "f: text 3 bytes, 2 dictionary lines, 1 distinct usable word, no segmentation (the "
            "accepted answer is '0'); 0 errors, 1 warning\n");
  report.findings.clear();
  report.expectNoSolution = true;
  EXPECT_EQ(formatReport("f", report, ReportStyle{}),
            "f: text 3 bytes, 2 dictionary lines, 1 distinct usable word, no segmentation, as "
            "expected; 0 errors, 0 warnings\n");
}

TEST(FormatReport, LettersBesideBytes) {
  ValidationReport report = reportOf({});
  report.textLength = 18;
  report.textLetters = 14;
  EXPECT_EQ(formatSummaryLine("f", report, false),
            "f: text 18 bytes (14 letters), 2 dictionary lines, 1 distinct usable word, least "
            "word count 3; 0 errors, 0 warnings\n");
  report.textIsUtf8 = false;
  EXPECT_EQ(formatSummaryLine("f", report, false),
            "f: text 18 bytes (not UTF-8), 2 dictionary lines, 1 distinct usable word, least word "
            "count 3; 0 errors, 0 warnings\n");
}

}  // namespace
}  // namespace segcheck
