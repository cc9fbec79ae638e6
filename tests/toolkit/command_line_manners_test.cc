// The setter's tools' command lines, run as a user types them: --help and
// --version on standard output with exit status 0, and wrong usage as one
// line "TOOL: REASON" on standard error, the usage behind it, exit status 2.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tool_command_line.h"
#include "cli/tool_statuses.h"
#include "support/process.h"

namespace segcheck::test {
namespace {

// Every tool that follows these manners (segpack only when it is built: it
// needs libzip).
const std::vector<std::string> kTools = {"segmake", "segsolve", "segvalidate",
#if SEGCHECK_HAVE_SEGPACK
                                         "segpack"
#endif
};

struct UsageCase {
  std::string tool;
  std::vector<std::string> arguments;
  int exitStatus;
  std::string firstErrorLine;  // the first line of standard error, without its LF
};

const std::vector<UsageCase> kUsageCases = {
    {"segsolve", {}, 2, "segsolve: no INSTANCE named"},
    {"segsolve", {"a", "b", "c"}, 2, "segsolve: too many arguments"},
    {"segsolve", {""}, 2, "segsolve: the INSTANCE name is empty"},
    {"segsolve", {"-x", "in.txt"}, 2, "segsolve: unknown option '-x'"},
    {"segsolve", {"in.txt", "--werror"}, 2, "segsolve: unknown option '--werror'"},
    {"segsolve", {"--help=yes"}, 2, "segsolve: unknown option '--help'"},
    {"segsolve", {"--"}, 2, "segsolve: no INSTANCE named"},
    // "--" lets a name begin with "-": here a file that does not exist.
    {"segsolve",
     {"--", "-in.txt"},
     2,
     "segsolve: cannot open instance file '-in.txt': No such file or directory (error 2)"},
    // Names are shown as displayBytes shows them: a control byte escaped.
    {"segsolve",
     {"in\tput.txt"},
     2,
     "segsolve: cannot open instance file 'in\\tput.txt': No such file or directory (error 2)"},
    {"segvalidate",
     {"in\x01.txt"},
     2,
     "segvalidate: cannot open instance file 'in\\x01.txt': No such file or directory"},
    {"segvalidate", {}, 2, "segvalidate: no INSTANCE named"},
    {"segvalidate",
     {"--all", "in.txt", "--quiet"},
     2,
     "segvalidate: --all and --quiet exclude each other"},
    {"segvalidate", {"--werror"}, 2, "segvalidate: no INSTANCE named"},
    {"segvalidate", {"a.txt", ""}, 2, "segvalidate: an INSTANCE name is empty"},
    {"segmake", {}, 2, "segmake: no TEXT named"},
    {"segmake", {"t.txt", "w.txt", "--lower=yes"}, 2, "segmake: option '--lower' takes no value"},
    {"segvalidate", {"--Werror", "in.txt"}, 2, "segvalidate: unknown option '--Werror'"},
    {"segvalidate", {"--werror=1", "in.txt"}, 2, "segvalidate: option '--werror' takes no value"},
    {"segvalidate", {"-", "--bogus", "--help"}, 2, "segvalidate: unknown option '--bogus'"},
};

std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

std::string joined(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) line += " '" + argument + "'";
  return line;
}

TEST(ToolCommandLine, WrongUsageSaysWhatWasWrongThenTheUsage) {
  for (const UsageCase& c : kUsageCases) {
    SCOPED_TRACE(c.tool + joined(c.arguments));
    const ScratchDir dir;
    ProcessOptions options;
    options.workingDirectory = dir.path();
    const ProcessResult result = runProcess(toolPath(c.tool), c.arguments, options);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(firstLine(result.standardError), c.firstErrorLine);
    if (c.exitStatus != segcheck::kUsageErrorStatus ||
        c.firstErrorLine.find("cannot") != std::string::npos) {
      continue;
    }
    // Behind the reason: the usage and where to learn more.
    const std::string rest = result.standardError.substr(c.firstErrorLine.size() + 1);
    EXPECT_EQ(rest.rfind("Usage: " + c.tool + " ", 0), 0u) << rest;
    EXPECT_TRUE(rest.ends_with("Try '" + c.tool + " --help' for more information.\n")) << rest;
  }
}

// Lines fit a terminal and a man page's width.
void expectLinesFit(const std::string& help) {
  std::size_t start = 0;
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

TEST(ToolCommandLine, HelpIsTheUsageAndTheOptions) {
  for (const std::string& tool : kTools) {
    SCOPED_TRACE(tool);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"in.txt", "--help"}, {"--help", "--version"}}) {
      const ProcessResult result = runProcess(toolPath(tool), arguments);
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.standardError, "");
      const std::string& help = result.standardOutput;
      EXPECT_EQ(help.rfind("Usage: " + tool + " ", 0), 0u) << help;
      EXPECT_NE(help.find("\nOptions:\n"), std::string::npos) << help;
      EXPECT_NE(help.find("\n  --help "), std::string::npos) << help;
      EXPECT_NE(help.find("\n  --version "), std::string::npos) << help;
      EXPECT_NE(help.find("\nExit status:\n"), std::string::npos) << help;
      EXPECT_TRUE(help.ends_with("\n"));
      expectLinesFit(help);
    }
  }
}

TEST(ToolCommandLine, VersionIsOneLineWithTheBuildsVersion) {
  for (const std::string& tool : kTools) {
    SCOPED_TRACE(tool);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--version"},
                                                      {"--version", "--help"},
                                                      {"--version", "--bogus"}}) {
      const ProcessResult result = runProcess(toolPath(tool), arguments);
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.standardError, "");
      EXPECT_EQ(result.standardOutput, segcheck::versionLine(tool) + "\n");
    }
  }
}

// The judge adapters and segvalidate-kattis take their judges' arguments;
// --help and --version are theirs only as the one argument.
TEST(ToolCommandLine, JudgeProgramsAnswerHelpAndVersionAsTheirOnlyArgument) {
  for (const std::string tool :
       {"segcheck-kattis", "segcheck-testlib", "segcheck-cms", "segvalidate-kattis"}) {
    SCOPED_TRACE(tool);
    const ProcessResult help = runProcess(toolPath(tool), {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.standardError, "");
    EXPECT_EQ(help.standardOutput.rfind("Usage: " + tool + " ", 0), 0u) << help.standardOutput;
    EXPECT_NE(help.standardOutput.find("\n  --version "), std::string::npos);
    expectLinesFit(help.standardOutput);
    const ProcessResult version = runProcess(toolPath(tool), {"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.standardOutput, segcheck::versionLine(tool) + "\n");
  }
}

TEST(ToolCommandLine, HelpThatCannotBeWrittenFails) {
  for (const std::string& tool : kTools) {
    SCOPED_TRACE(tool);
    ProcessOptions options;
    options.closeStandardOutput = true;
    const ProcessResult result = runProcess(toolPath(tool), {"--help"}, options);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(firstLine(result.standardError),
              tool + ": cannot write standard output: Bad file descriptor");
  }
}

}  // namespace
}  // namespace segcheck::test
