// The command-line manners every tool of this project shares (segcheck
// itself excepted, whose command line is the harness's): `--help` and
// `--version` on standard output with exit status 0, and wrong usage as one
// line "TOOL: REASON" on standard error, then the usage, with exit status
// kUsageErrorStatus.
//
// A tool describes itself once (ToolDescription), splits its arguments with
// parseToolCommandLine and lets answerCommandLine deal with --help,
// --version and a malformed command line; what remains (the operands' count,
// a value that does not parse) it reports with reportUsageError.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/tool_statuses.h"

namespace segcheck {

struct ToolDescription {
  // The command's name, e.g. "segsolve": the first word of the version line
  // and of every usage error.
  std::string_view name;
  // The synopsis: one or more lines, the first beginning "Usage: ", each
  // ended by LF. Printed after a usage error and at the top of --help.
  std::string_view usage;
  // The rest of --help, after the synopsis and an empty line: a description,
  // then the options, each on a line indented by two spaces with its
  // description beside it, ended by LF.
  std::string_view help;
};

// "NAME VERSION (git COMMIT)", e.g. "segsolve 1.1.0 (git 0123abcdef)", from
// the build's version header; no line end.
std::string versionLine(std::string_view toolName);

// The whole --help text: the usage, an empty line, the help.
std::string helpText(const ToolDescription& tool);

// One option a tool accepts. `name` is written as on the command line:
// "--werror", "-o". An option that takes a value takes it from the next
// argument, or, for a long option, after "=" ("--max-bytes=100").
struct OptionSpec {
  std::string_view name;
  bool takesValue = false;
};

struct GivenOption {
  std::string_view name;   // as in its OptionSpec
  std::string_view value;  // empty for an option without a value
};

enum class StandardRequest { kNone, kHelp, kVersion };

// The arguments split into options and operands. `--help` and `--version`
// are recognised wherever an option may stand. "--" ends the options: every
// argument after it is an operand, so that a file whose name begins with "-"
// can be named. "-" alone and the empty argument are operands. An argument
// beginning with "-" that is no known option, or an option without its
// value, is a usage error: `error` holds the reason and the rest of the
// command line is not looked at. So whichever comes first of --help,
// --version and a usage error decides.
struct ParsedCommandLine {
  StandardRequest request = StandardRequest::kNone;
  std::vector<GivenOption> options;  // in command-line order
  std::vector<std::string_view> operands;
  std::string error;  // empty: the command line parsed

  // Whether `name` was given at least once.
  bool has(std::string_view name) const;
  // The value of the last `name` given, nullopt when it was not given.
  std::optional<std::string_view> value(std::string_view name) const;
};

// argv[1..argc-1] against the tool's options (--help and --version are
// always known and need not be listed).
ParsedCommandLine parseToolCommandLine(int argc, const char* const* argv,
                                       std::span<const OptionSpec> options);

// Writes "NAME: REASON", LF, the usage and a line pointing to --help to
// standard error; returns kUsageErrorStatus.
int reportUsageError(const ToolDescription& tool, std::string_view reason);

// For a command line that asks for help or the version, or is malformed:
// prints what it asks for (the help text or the version line on standard
// output; the usage error on standard error) and returns the exit status
// the tool is to end with. nullopt: none of these, the tool goes on.
// A --help or --version that cannot be written to standard output is
// reported on standard error and ends with status 1.
std::optional<int> answerCommandLine(const ToolDescription& tool,
                                     const ParsedCommandLine& commandLine);

// For a program whose arguments are a judge's (the adapters, the Kattis input
// validator): --help or --version is answered, as answerCommandLine does,
// only when it is the one argument, so that no argument a judge passes is
// ever taken for an option; fewer than `minimumArguments` arguments is
// reported as wrong usage. nullopt: the program goes on with its arguments.
std::optional<int> answerSoleRequest(const ToolDescription& tool, int argc, const char* const* argv,
                                     int minimumArguments = 0);

}  // namespace segcheck
