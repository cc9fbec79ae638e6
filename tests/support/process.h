// Running a built tool as a harness would, and scratch directories for the
// files it reads and writes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace segcheck::test {

struct ProcessResult {
  int exitStatus = -1;  // -1 when the process did not exit normally
  // The errno of an exec that failed (the program was never started; the
  // exit status is then 127); 0 when it started.
  int startError = 0;
  std::string standardOutput;
  std::string standardError;
};

struct ProcessOptions {
  // Bytes fed to standard input; nullopt leaves it at /dev/null.
  std::optional<std::string> standardInput;
  bool closeStandardInput = false;
  bool closeStandardOutput = false;
  std::string workingDirectory;  // empty: the test's own
  // Called in the child just before the program is started, after the
  // standard handles are set up: to lower a limit, drop privileges, set a
  // variable. Must only make plain system calls. Exit status 125 tells the
  // caller that it failed.
  std::function<void()> beforeExec;
};

// Runs `program` with `arguments` (argv[1..]) and waits for it.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

// The path of a tool built beside the tests, e.g. toolPath("segcheck").
std::string toolPath(const std::string& name);

// A fresh directory under the system's temporary directory, removed with all
// it holds when the object goes. When some directory on the way to that one
// is closed to other users (TMPDIR inside a private home folder), it is made
// under /tmp instead, so that a test that gives up root can still reach it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes `bytes` to the file `name` in this directory; returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// Creates or empties the file and writes `bytes`; throws when it cannot.
void writeFile(const std::string& path, const std::string& bytes);
// The whole content of a file, or nullopt when it cannot be read.
std::optional<std::string> readFile(const std::string& path);
bool fileExists(const std::string& path);
// The names in a folder, "." and ".." left out, sorted; empty when it cannot
// be read.
std::vector<std::string> namesIn(const std::string& folder);

}  // namespace segcheck::test
