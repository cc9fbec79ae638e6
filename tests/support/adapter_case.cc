#include "support/adapter_case.h"

#include <sys/stat.h>

#include "support/checker_case.h"
#include "support/process.h"
#include "textio/byte_display.h"

namespace segcheck::test {

namespace {

void compareFile(const std::string& label, const std::string& path,
                 const std::optional<std::string>& expected, const std::string& dir,
                 std::string& problems) {
  const std::optional<std::string> actual = readFile(path);
  std::optional<std::string> wanted = expected;
  if (wanted) wanted = substituteDir(*wanted, dir);
  if (actual == wanted) return;
  problems += label + " " + shown(actual) + ", expected " + shown(wanted) + "\n";
}

void compareStream(const std::string& label, const std::string& actual, const std::string& expected,
                   std::string& problems) {
  if (actual == expected) return;
  problems += label + " \"" + segcheck::displayBytes(actual) + "\", expected \"" +
              segcheck::displayBytes(expected) + "\"\n";
}

}  // namespace

std::string runAdapterCase(const AdapterCase& c) {
  ScratchDir dir;
  mkdir(dir.file("feedback").c_str(), 0777);
  if (c.instance) dir.write(c.instanceFile, *c.instance);
  if (c.jury) dir.write("jury.txt", *c.jury);
  if (c.contestant) dir.write("out.txt", *c.contestant);

  std::vector<std::string> arguments;
  for (const std::string& a : c.arguments) arguments.push_back(substituteDir(a, dir.path()));
  ProcessOptions options;
  options.standardInput = c.standardInput;
  options.closeStandardInput = c.closeStandardInput;
  options.closeStandardOutput = c.closeStandardOutput;
  options.workingDirectory = dir.path();
  const ProcessResult result = runProcess(toolPath(c.tool), arguments, options);

  std::string problems;
  if (result.exitStatus != c.exitStatus) {
    problems += "exit status " + std::to_string(result.exitStatus) + ", expected " +
                std::to_string(c.exitStatus) + "\n";
  }
  compareStream("stdout", result.standardOutput, substituteDir(c.standardOutput, dir.path()),
                problems);
  compareStream("stderr", result.standardError, substituteDir(c.standardError, dir.path()),
                problems);
  compareFile("judgemessage.txt", dir.file("feedback/judgemessage.txt"), c.judgeMessage, dir.path(),
              problems);
  compareFile("judgeerror.txt", dir.file("feedback/judgeerror.txt"), c.judgeError, dir.path(),
              problems);
  compareFile("report.txt", dir.file("report.txt"), c.report, dir.path(), problems);
  compareFile("teammessage.txt", dir.file("feedback/teammessage.txt"), c.teamMessage, dir.path(),
              problems);
  for (const char* name : {"judgemessage.txt", "judgeerror.txt", "teammessage.txt"}) {
    compareFile(std::string(name) + " in the working directory", dir.file(name), std::nullopt,
                dir.path(), problems);
  }
  return problems;
}

}  // namespace segcheck::test
