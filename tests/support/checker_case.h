// One run of the built checker as a harness makes it: files in a scratch
// directory, a command line, and everything the run leaves behind.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/process.h"
#include "textio/byte_display.h"

namespace segcheck::test {

struct CheckerCase {
  const char* name;
  // nullopt: the file is not created.
  std::optional<std::string> instance;
  std::optional<std::string> answer;
  // Words of the command line; "{dir}" stands for the scratch directory. The
  // instance is {dir}/in.txt, the answer {dir}/ans.txt.
  std::vector<std::string> arguments = {"{dir}/in.txt", "x", "{dir}/ans.txt", "x", "{dir}/out.txt"};
  // Names of the answer and verdict files inside {dir}.
  std::string answerFile = "ans.txt";
  std::string verdictFile = "out.txt";
  // Bytes on standard input; nullopt: /dev/null.
  std::optional<std::string> standardInput = std::nullopt;
  // Content of the verdict file before the run; nullopt: no such file.
  std::optional<std::string> earlierVerdict = std::nullopt;
  int exitStatus = 0;
  // Exact bytes; "????:????" matches the location of a run-time error line.
  std::string standardOutput = "";
  // Exact bytes, "{dir}" substituted.
  std::string standardError = "";
  // Content of the verdict file afterwards; nullopt: absent (or, with an
  // earlier verdict, left exactly as it was).
  std::optional<std::string> verdict = std::nullopt;
  // Standard input or output closed when the checker starts (`<&-`, `>&-`).
  bool closeStandardInput = false;
  bool closeStandardOutput = false;
  // Run on the scratch directory after the files are written, before the run.
  std::function<void(const std::string& dir)> prepare = nullptr;
  // Run in the child just before the checker starts (ProcessOptions).
  std::function<void()> beforeExec = nullptr;
  // Names in {dir} afterwards, sorted; nullopt: not checked.
  std::optional<std::vector<std::string>> directoryAfter = std::nullopt;
};

// Names a case in test listings.
inline void PrintTo(const CheckerCase& c, std::ostream* os) {
  *os << c.name;
}

// Byte strings with CR LF line ends, for readable tables.
std::string lines(const std::vector<std::string>& each);

// Replaces every "{dir}" in `text` by `dir`.
std::string substituteDir(std::string text, const std::string& dir);

// Whether `actual` equals `expected`, where "????:????" in `expected` stands
// for four upper-case hex digits, a colon and four more.
bool matchesOutput(const std::string& expected, const std::string& actual);

// Runs `program` (default the built segcheck) on the case in a fresh scratch
// directory and reports every difference from what the case expects, one per
// line; empty when the run is as expected.
std::string runCheckerCase(const CheckerCase& c, const std::string& program = toolPath("segcheck"));

// A file's content for a failure message: quoted and shown through
// displayBytes, or "absent".
std::string shown(const std::optional<std::string>& file);

}  // namespace segcheck::test
