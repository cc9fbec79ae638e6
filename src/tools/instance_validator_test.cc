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

TEST(FormatReport, CountsWarningsAsErrorsWhenAsked) {
  ValidationReport report;
  report.lineStarts = {0, 4, 9};
  report.findings = {{5, Severity::kWarning, "w"}, {9, Severity::kError, "e"}};
  report.textLength = 3;
  report.dictionaryLines = 2;
  report.distinctUsableWords = 1;
  report.leastCount = 3;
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

}  // namespace
}  // namespace segcheck
