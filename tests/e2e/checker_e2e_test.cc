// The checker run as a harness runs it: instance, answer and verdict files in
// a scratch directory, then the exit status, standard output, standard error
// and the verdict file checked byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/checker_cases.h"
#include "support/checker_case.h"

namespace segtest {
namespace {

class VerdictTest : public testing::TestWithParam<CheckerCase> {};

TEST_P(VerdictTest, RunsAsExpected) {
  EXPECT_EQ(runCheckerCase(GetParam()), "");
}

std::string caseName(const testing::TestParamInfo<CheckerCase>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) {
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Checker, VerdictTest, testing::ValuesIn(kVerdictCases), caseName);

class StopTest : public testing::TestWithParam<CheckerCase> {};

TEST_P(StopTest, RunsAsExpected) {
  EXPECT_EQ(runCheckerCase(GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Checker, StopTest, testing::ValuesIn(kStopCases), caseName);

}  // namespace
}  // namespace segtest
