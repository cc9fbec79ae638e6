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
// with the checker's loading (that would be a Failure); the validator's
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
    const Failure error = validateInstance(instance, report);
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

std::vector<Finding> ofKind(const ValidationReport& report, FindingKind kind) {
  std::vector<Finding> found;
  for (const Finding& finding : report.findings) {
    if (finding.kind == kind) found.push_back(finding);
  }
  return found;
}

// Repeats of words that occur in the text are told however many other words
// come; of the others, the first kRememberedOtherWords are remembered, and
// the report says how many came after them.
TEST(ValidatorMemory, RepeatsBeyondTheRememberedWords) {
  const ScratchDir dir;
  const std::size_t others = kRememberedOtherWords + 10;
  std::string bytes = "ab.\r\nab\r\n";
  // Built piece by piece: g++ 12 warns (-Wrestrict) about "w" + temporary.
  const auto word = [](std::size_t k) {
    std::string line = "w";
    line += std::to_string(k);
    line += "\r\n";
    return line;
  };
  for (std::size_t k = 0; k < others; ++k) bytes += word(k);
  bytes += word(0);           // remembered
  bytes += word(others - 1);  // not remembered
  bytes += "ab\r\n";          // occurs in the text
  const std::string path = dir.write("in.txt", bytes);
  ValidationReport report;
  ASSERT_FALSE(validateInstance(path, report));
  const std::vector<Finding> repeats = ofKind(report, FindingKind::kRepeatedWord);
  ASSERT_EQ(repeats.size(), 2u);
  EXPECT_EQ(repeats[0].message, "repeated word 'w0' (first on line 3)");
  EXPECT_EQ(repeats[0].line, others + 3);
  EXPECT_EQ(repeats[1].message, "repeated word 'ab' (first on line 2)");
  EXPECT_EQ(report.wordsNotRemembered, 11u);
  EXPECT_EQ(ofKind(report, FindingKind::kWordNowhere).size(), others + 1);
  EXPECT_EQ(report.distinctUsableWords, 1);
  EXPECT_NE(formatReport("in.txt", report, ReportStyle{})
                .find("in.txt: repeats of words that occur nowhere in the text are told among the "
                      "first " +
                      std::to_string(kRememberedOtherWords) +
                      " such words only: 11 later ones not remembered, so there may be more "
                      "repeated words than told, and fewer words that occur nowhere\n"),
            std::string::npos);
}

// A text line far longer than the text area: told in full (its bytes, its
// letters, where its first LF stands) though only its beginning is kept.
TEST(ValidatorMemory, ATextLineBeyondTheLimitIsToldWhole) {
  const ScratchDir dir;
  std::string text;
  for (int k = 0; k < 60000; ++k) text += "\xC4\x83";  // a with breve
  ValidationReport report;
  ASSERT_FALSE(validateInstance(dir.write("long.txt", text + ".\r\nx\r\n"), report));
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.refusalCode, 201);
  EXPECT_EQ(report.findings[0].column, 32050u);
  EXPECT_EQ(report.findings[0].message,
            "the text holds 120000 bytes (60000 letters of UTF-8), " +
                std::to_string(120000 - 32049) +
                " more than the 32,049 bytes segcheck takes; segcheck stops with run-time error "
                "201");

  ASSERT_FALSE(
      validateInstance(dir.write("lf.txt", std::string(40000, 'x') + "\nab.\r\nab\r\n"), report));
  const std::vector<Finding> lf = ofKind(report, FindingKind::kTextLineEndsWithLineFeed);
  ASSERT_EQ(lf.size(), 1u);
  EXPECT_EQ(lf[0].line, 1u);
  EXPECT_EQ(lf[0].column, 40001u);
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
