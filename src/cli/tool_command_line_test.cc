#include "cli/tool_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "segcheck/version.h"

namespace segcheck {
namespace {

const OptionSpec kOptions[] = {{"--werror"}, {"-o", true}, {"--max-bytes", true}};

struct ParseCase {
  const char* name;
  std::vector<const char*> arguments;  // argv[1..]
  StandardRequest request = StandardRequest::kNone;
  // Each given option as NAME or NAME=VALUE, in order.
  std::vector<std::string> options = {};
  std::vector<std::string> operands = {};
  std::string error = "";
};

const ParseCase kParseCases[] = {
    {.name = "operands only",
     .arguments = {"in.txt", "out.txt"},
     .operands = {"in.txt", "out.txt"}},
    {.name = "nothing", .arguments = {}},
    {.name = "flag between operands",
     .arguments = {"a", "--werror", "b"},
     .options = {"--werror"},
     .operands = {"a", "b"}},
    {.name = "value in the next argument",
     .arguments = {"-o", "x.in", "t.txt"},
     .options = {"-o=x.in"},
     .operands = {"t.txt"}},
    {.name = "long option's value after =",
     .arguments = {"--max-bytes=100", "t.txt"},
     .options = {"--max-bytes=100"},
     .operands = {"t.txt"}},
    {.name = "empty value after =", .arguments = {"--max-bytes="}, .options = {"--max-bytes="}},
    {.name = "a value may begin with -", .arguments = {"-o", "-x.in"}, .options = {"-o=-x.in"}},
    {.name = "-- ends the options",
     .arguments = {"--", "--help", "-o", "--werror"},
     .operands = {"--help", "-o", "--werror"}},
    {.name = "- alone and the empty argument are operands",
     .arguments = {"-", ""},
     .operands = {"-", ""}},
    {.name = "help", .arguments = {"--help"}, .request = StandardRequest::kHelp},
    {.name = "version among other arguments",
     .arguments = {"in.txt", "--version", "--werror"},
     .request = StandardRequest::kVersion,
     .options = {"--werror"},
     .operands = {"in.txt"}},
    {.name = "the first of help and version decides",
     .arguments = {"--version", "--help"},
     .request = StandardRequest::kVersion},
    {.name = "unknown long option",
     .arguments = {"--all", "in.txt"},
     .error = "unknown option '--all'"},
    {.name = "unknown short option", .arguments = {"-h"}, .error = "unknown option '-h'"},
    {.name = "unknown option with a value shows its name only",
     .arguments = {"--colour=never"},
     .error = "unknown option '--colour'"},
    {.name = "a short option takes no =", .arguments = {"-o=x"}, .error = "unknown option '-o=x'"},
    {.name = "flag with a value",
     .arguments = {"--werror=yes"},
     .error = "option '--werror' takes no value"},
    {.name = "value missing at the end",
     .arguments = {"t.txt", "-o"},
     .operands = {"t.txt"},
     .error = "option '-o' needs a value"},
    {.name = "the error stops the parse, help after it is not seen",
     .arguments = {"--bad", "--help"},
     .error = "unknown option '--bad'"},
    {.name = "help before an error is seen",
     .arguments = {"--help", "--bad"},
     .request = StandardRequest::kHelp,
     .error = "unknown option '--bad'"},
};

TEST(ParseToolCommandLineTest, SplitsOptionsAndOperands) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> argv = {"tool"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const ParsedCommandLine parsed =
        parseToolCommandLine(static_cast<int>(argv.size()), argv.data(), kOptions);
    EXPECT_EQ(parsed.request, c.request);
    std::vector<std::string> options;
    for (const GivenOption& option : parsed.options) {
      std::string given(option.name);
      if (option.name != "--werror") given.append("=").append(option.value);
      options.push_back(given);
    }
    EXPECT_EQ(options, c.options);
    EXPECT_EQ(std::vector<std::string>(parsed.operands.begin(), parsed.operands.end()), c.operands);
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(ParseToolCommandLineTest, LastValueCounts) {
  const char* argv[] = {"tool", "-o", "a", "--werror", "-o", "b"};
  const ParsedCommandLine parsed = parseToolCommandLine(6, argv, kOptions);
  EXPECT_TRUE(parsed.has("--werror"));
  EXPECT_FALSE(parsed.has("--max-bytes"));
  EXPECT_EQ(parsed.value("-o"), "b");
  EXPECT_EQ(parsed.value("--max-bytes"), std::nullopt);
}

TEST(VersionLineTest, NamesToolVersionAndCommit) {
  EXPECT_EQ(versionLine("segsolve"),
            std::string("segsolve ") + kVersion + " (git " + kGitCommit + ")");
  EXPECT_NE(std::string(kVersion), "");
}

TEST(HelpTextTest, UsageThenEmptyLineThenHelp) {
  const ToolDescription tool{.name = "t", .usage = "Usage: t FILE\n", .help = "Does.\n"};
  EXPECT_EQ(helpText(tool), "Usage: t FILE\n\nDoes.\n");
}

}  // namespace
}  // namespace segcheck
