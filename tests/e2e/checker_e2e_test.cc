// The checker run as a harness runs it: instance, answer and verdict files in
// a scratch directory, then the exit status, standard output, standard error
// and the verdict file checked byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/checker_cases.h"
#include "support/case_name.h"
#include "support/checker_case.h"
#include "support/process.h"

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

// segcheck has no options; a first word that looks like one is the
// instance's name as ever, and the line that says it cannot be opened is
// followed by the command line. Run in the scratch directory, so that the
// names are found (or not) there.
const std::string kUsageHint =
    "segcheck: usage: segcheck INSTANCE x ANSWER x VERDICT (there are no options: a word "
    "beginning with '-' is a file name)\n";

struct OptionLikeCase {
  const char* name;
  std::vector<std::string> arguments;
  int exitStatus;
  std::string standardError;
  std::optional<std::string> verdict = std::nullopt;
};

TEST(OptionLikeInstanceName, IsAFileNameWithAHintWhenItCannotBeOpened) {
  const std::vector<OptionLikeCase> cases = {
      {"--help",
       {"--help"},
       2,
       "segcheck: cannot open instance file '--help': No such file or directory\n" + kUsageHint},
      {"-h with the other words",
       {"-h", "x", "ans.txt", "x", "out.txt"},
       2,
       "segcheck: cannot open instance file '-h': No such file or directory\n" + kUsageHint},
      {"a directory named -d",
       {"-d", "x", "ans.txt", "x", "out.txt"},
       5,
       "segcheck: cannot open instance file '-d': Is a directory\n" + kUsageHint},
      {"no hint for other names",
       {"in-missing.txt", "x", "ans.txt", "x", "out.txt"},
       2,
       "segcheck: cannot open instance file 'in-missing.txt': No such file or directory\n"},
      {"a file named -in.txt is read",
       {"-in.txt", "x", "ans.txt", "x", "out.txt"},
       0,
       "",
       "PCT=10 OK\r\n"},
  };
  for (const OptionLikeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir dir;
    dir.write("-in.txt", kAbc);
    dir.write("ans.txt", "a bc.");
    std::filesystem::create_directory(dir.file("-d"));
    ProcessOptions options;
    options.workingDirectory = dir.path();
    const ProcessResult result = runProcess(toolPath("segcheck"), c.arguments, options);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.standardError, c.standardError);
    EXPECT_EQ(readFile(dir.file("out.txt")), c.verdict);
    if (c.exitStatus != 0) {
      EXPECT_TRUE(
          matchesOutput(runtimeError(c.exitStatus == 2 ? "002" : "005"), result.standardOutput))
          << result.standardOutput;
    }
  }
}

// The location in a stop line names the source line of the stop, so it is
// the same from one build to the next as long as that code stands where it
// stood: the README and the setters' guide show the first of these lines.
TEST(StopLocation, StaysWhereTheGuidesShowIt) {
  struct Case {
    const char* name;
    std::string instance;  // empty: no instance file
    std::string standardOutput;
  };
  const std::vector<Case> cases = {
      {"no instance file", "", "Runtime error 002 at 8D2C:0057.\r\n"},
      {"no closing . on the first line", "abc\r\na\r\n", "Runtime error 100 at 8D2C:0059.\r\n"},
      {"a text too long", std::string(32050, 'a') + ".\r\na\r\n",
       "Runtime error 201 at 8D2C:0059.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir dir;
    if (!c.instance.empty()) dir.write("in.txt", c.instance);
    dir.write("ans.txt", "a.");
    const ProcessResult result =
        runProcess(toolPath("segcheck"),
                   {dir.file("in.txt"), "x", dir.file("ans.txt"), "x", dir.file("out.txt")});
    EXPECT_EQ(result.standardOutput, c.standardOutput);
    EXPECT_EQ(readFile(dir.file("out.txt")), std::nullopt);
  }
}

}  // namespace
}  // namespace segcheck::test
