// The checker run as a harness runs it: instance, answer and verdict files in
// a scratch directory, then the exit status, standard output, standard error
// and the verdict file checked byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/checker_cases.h"
#include "support/case_name.h"
#include "support/checker_case.h"

namespace segcheck::test {
namespace {

class VerdictTest : public testing::TestWithParam<CheckerCase> {};

TEST_P(VerdictTest, RunsAsExpected) {
  EXPECT_EQ(runCheckerCase(GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Checker, VerdictTest, testing::ValuesIn(kVerdictCases), NameOfCase());

class StopTest : public testing::TestWithParam<CheckerCase> {};

TEST_P(StopTest, RunsAsExpected) {
  EXPECT_EQ(runCheckerCase(GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Checker, StopTest, testing::ValuesIn(kStopCases), NameOfCase());

}  // namespace
}  // namespace segcheck::test
