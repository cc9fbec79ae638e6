// One run of a built judge adapter as its judge makes it: the instance, the
// jury answer and the contestant's output in a scratch directory (which
// always holds an empty directory "feedback"), a command line, and
// everything the run leaves behind.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace segcheck::test {

struct AdapterCase {
  const char* name;
  // "segcheck-kattis", "segcheck-testlib" or "segcheck-cms".
  const char* tool;
  // Words of the command line; "{dir}" stands for the scratch directory.
  std::vector<std::string> arguments;
  // Contents of {dir}/<instanceFile>, {dir}/jury.txt and {dir}/out.txt;
  // nullopt: the file is not created.
  std::optional<std::string> instance = std::nullopt;
  std::optional<std::string> jury = std::nullopt;
  std::optional<std::string> contestant = std::nullopt;
  std::string instanceFile = "in.txt";
  // Bytes on standard input; nullopt: /dev/null.
  std::optional<std::string> standardInput = std::nullopt;
  bool closeStandardInput = false;
  bool closeStandardOutput = false;
  int exitStatus = 0;
  // Exact bytes, "{dir}" substituted, as in every expectation below.
  std::string standardOutput = "";
  std::string standardError = "";
  // Contents of {dir}/feedback/judgemessage.txt, {dir}/feedback/judgeerror.txt,
  // {dir}/report.txt and {dir}/feedback/teammessage.txt afterwards; nullopt:
  // absent. The run's working directory is {dir}, which never receives a
  // feedback file.
  std::optional<std::string> judgeMessage = std::nullopt;
  std::optional<std::string> judgeError = std::nullopt;
  std::optional<std::string> report = std::nullopt;
  std::optional<std::string> teamMessage = std::nullopt;
};

inline void PrintTo(const AdapterCase& c, std::ostream* os) {
  *os << c.tool << ": " << c.name;
}

// Runs the case in a fresh scratch directory and reports every difference
// from what it expects, one per line; empty when the run is as expected.
std::string runAdapterCase(const AdapterCase& c);

}  // namespace segcheck::test
