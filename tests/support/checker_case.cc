#include "support/checker_case.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace segcheck::test {

std::string lines(const std::vector<std::string>& each) {
  std::string bytes;
  for (const std::string& line : each) bytes += line + "\r\n";
  return bytes;
}

std::string substituteDir(std::string text, const std::string& dir) {
  for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at)) {
    text.replace(at, 5, dir);
    at += dir.size();
  }
  return text;
}

bool matchesOutput(const std::string& expected, const std::string& actual) {
  if (expected.size() != actual.size()) return false;
  const std::size_t at = expected.find("????:????");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const bool inLocation = at != std::string::npos && i >= at && i < at + 9;
    if (!inLocation) {
      if (expected[i] != actual[i]) return false;
      continue;
    }
    const char c = actual[i];
    const bool ok = i == at + 4 ? c == ':' : (std::isdigit(c) || (c >= 'A' && c <= 'F'));
    if (!ok) return false;
  }
  return true;
}

std::string shown(const std::optional<std::string>& file) {
  if (!file) return "absent";
  // Built piece by piece: g++ 12 warns (-Wrestrict) about "\"" + temporary.
  std::string text = "\"";
  text += segcheck::displayBytes(*file);
  text += '"';
  return text;
}

std::string runCheckerCase(const CheckerCase& c, const std::string& program) {
  ScratchDir dir;
  if (c.instance) dir.write("in.txt", *c.instance);
  if (c.answer) dir.write(c.answerFile, *c.answer);
  if (c.earlierVerdict) dir.write(c.verdictFile, *c.earlierVerdict);
  if (c.prepare) c.prepare(dir.path());

  std::vector<std::string> arguments;
  for (const std::string& a : c.arguments) arguments.push_back(substituteDir(a, dir.path()));
  ProcessOptions options;
  options.standardInput = c.standardInput;
  options.closeStandardInput = c.closeStandardInput;
  options.closeStandardOutput = c.closeStandardOutput;
  options.beforeExec = c.beforeExec;
  const ProcessResult result = runProcess(program, arguments, options);

  std::string problems;
  if (result.startError != 0) {
    problems += "cannot start " + program + ": " + std::strerror(result.startError) + "\n";
  }
  if (result.exitStatus != c.exitStatus) {
    problems += "exit status " + std::to_string(result.exitStatus) + ", expected " +
                std::to_string(c.exitStatus) + "\n";
  }
  if (!matchesOutput(c.standardOutput, result.standardOutput)) {
    problems += "stdout \"" + segcheck::displayBytes(result.standardOutput) + "\", expected \"" +
                segcheck::displayBytes(c.standardOutput) + "\"\n";
  }
  const std::string expectedError = substituteDir(c.standardError, dir.path());
  if (result.standardError != expectedError) {
    problems += "stderr \"" + segcheck::displayBytes(result.standardError) + "\", expected \"" +
                segcheck::displayBytes(expectedError) + "\"\n";
  }
  const std::optional<std::string> verdict = readFile(dir.file(c.verdictFile));
  const std::optional<std::string> wanted = c.verdict ? c.verdict : c.earlierVerdict;
  if (verdict != wanted) {
    problems += "verdict file " + shown(verdict) + ", expected " + shown(wanted) + "\n";
  }
  if (c.directoryAfter) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    if (names != *c.directoryAfter) {
      std::string listed;
      for (const std::string& name : names) listed += " " + name;
      problems += "directory holds" + listed + "\n";
    }
  }
  return problems;
}

}  // namespace segcheck::test
