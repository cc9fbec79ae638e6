#include "cli/tool_command_line.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "cli/tool_statuses.h"
#include "segcheck/version.h"
#include "textio/byte_display.h"
#include "textio/failure_text.h"

namespace segcheck {

namespace {

const OptionSpec* findOption(std::span<const OptionSpec> options, std::string_view name) {
  for (const OptionSpec& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Writes `text` to standard output and flushes it; false when any of it
// could not be written (errno tells why).
bool writeStandardOutput(const std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written;
}

}  // namespace

std::string versionLine(std::string_view toolName) {
  return std::string(toolName) + " " + kVersion + " (git " + kGitCommit + ")";
}

std::string helpText(const ToolDescription& tool) {
  return std::string(tool.usage) + "\n" + std::string(tool.help);
}

bool ParsedCommandLine::has(std::string_view name) const {
  return value(name).has_value();
}

std::optional<std::string_view> ParsedCommandLine::value(std::string_view name) const {
  std::optional<std::string_view> found;
  for (const GivenOption& option : options) {
    if (option.name == name) found = option.value;
  }
  return found;
}

ParsedCommandLine parseToolCommandLine(int argc, const char* const* argv,
                                       std::span<const OptionSpec> options) {
  ParsedCommandLine parsed;
  bool optionsEnded = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view argument = argv[k];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      parsed.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help" || argument == "--version") {
      if (parsed.request == StandardRequest::kNone) {
        parsed.request = argument == "--help" ? StandardRequest::kHelp : StandardRequest::kVersion;
      }
      continue;
    }
    // "--name=value" for a long option; the name alone otherwise.
    const std::size_t equals = argument.starts_with("--") ? argument.find('=') : argument.npos;
    const std::string_view name = argument.substr(0, equals);
    const OptionSpec* spec = findOption(options, name);
    if (spec == nullptr) {
      parsed.error = "unknown option '" + displayBytes(name) + "'";
      return parsed;
    }
    if (!spec->takesValue) {
      if (equals != argument.npos) {
        parsed.error = "option '" + std::string(spec->name) + "' takes no value";
        return parsed;
      }
      parsed.options.push_back({spec->name, {}});
      continue;
    }
    if (equals != argument.npos) {
      parsed.options.push_back({spec->name, argument.substr(equals + 1)});
      continue;
    }
    if (k + 1 >= argc) {
      parsed.error = "option '" + std::string(spec->name) + "' needs a value";
      return parsed;
    }
    parsed.options.push_back({spec->name, argv[++k]});
  }
  return parsed;
}

int reportUsageError(const ToolDescription& tool, std::string_view reason) {
  const std::string text = std::string(tool.name) + ": " + std::string(reason) + "\n" +
                           std::string(tool.usage) + "Try '" + std::string(tool.name) +
                           " --help' for more information.\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  return kUsageErrorStatus;
}

std::optional<int> answerCommandLine(const ToolDescription& tool,
                                     const ParsedCommandLine& commandLine) {
  if (commandLine.request == StandardRequest::kNone) {
    if (commandLine.error.empty()) return std::nullopt;
    return reportUsageError(tool, commandLine.error);
  }
  const std::string text = commandLine.request == StandardRequest::kHelp
                               ? helpText(tool)
                               : versionLine(tool.name) + "\n";
  if (writeStandardOutput(text)) return 0;
  std::fprintf(stderr, "%.*s: cannot write standard output: %s\n",
               static_cast<int>(tool.name.size()), tool.name.data(),
               describeSystemError(errno != 0 ? errno : EIO).c_str());
  return 1;
}

std::optional<int> answerSoleRequest(const ToolDescription& tool, int argc, const char* const* argv,
                                     int minimumArguments) {
  if (argc == 2) {
    const ParsedCommandLine commandLine = parseToolCommandLine(argc, argv, {});
    if (commandLine.request != StandardRequest::kNone) return answerCommandLine(tool, commandLine);
  }
  const int given = argc - 1;
  if (given >= minimumArguments) return std::nullopt;
  return reportUsageError(tool, std::to_string(minimumArguments) + " arguments needed, " +
                                    std::to_string(given) + " given");
}

}  // namespace segcheck
