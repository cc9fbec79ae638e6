// Failures of the checker's own resources, each made real from outside as a
// harness's machine would make it: a full medium, a file-size limit, closed
// standard handles, missing and denied paths, files whose reading fails, no
// handle left, memory refused. Each run is checked for its exact standard
// output, exit status and what it left in the verdict file: a stop before a
// verdict leaves a verdict file of an earlier run byte-identical.
//
// Not made real here: an instance or answer that vanishes or turns
// unreadable after it was opened (on POSIX an open handle keeps reading the
// file whatever happens to its name or mode), and a close that fails (no
// local file system reports one).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/checker_case.h"
#include "support/checker_texts.h"
#include "support/nobody.h"
#include "textio/byte_display.h"

namespace segcheck::test {
namespace {

const std::string kEarlier = "PCT=0 from an earlier run\r\n";
const std::string kAccepted = "a bc.";
const std::string kFaulty = "abc.";
const std::string kFaultyVerdict = "PCT=0 Cuvantul : abc nu exista in dictionar\r\n";

void limit(int resource, rlim_t value) {
  const rlimit bound{value, value};
  if (setrlimit(resource, &bound) != 0) _exit(125);
}

// No handle beyond the standard ones is inherited, and at most `count`
// handles may be open at once.
void limitHandles(rlim_t count) {
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  limit(RLIMIT_NOFILE, count);
}

const std::vector<CheckerCase> kFaultCases = {
    {.name = "accepted answer, verdict to dev full",
     .instance = kAbc,
     .answer = kAccepted,
     .arguments = {"{dir}/in.txt", "x", "{dir}/ans.txt", "x", "/dev/full"},
     .exitStatus = 101,
     .standardOutput = runtimeError("101"),
     .standardError = "segcheck: cannot write verdict file '/dev/full': No space left on device\n",
     .directoryAfter = std::vector<std::string>{"ans.txt", "in.txt"}},
    {.name = "faulty answer, verdict to dev full",
     .instance = kAbc,
     .answer = kFaulty,
     .arguments = {"{dir}/in.txt", "x", "{dir}/ans.txt", "x", "/dev/full"},
     .exitStatus = 101,
     .standardOutput = runtimeError("101"),
     .standardError = "segcheck: cannot write verdict file '/dev/full': No space left on device\n"},
    // The system stores the first 5 bytes of the line and refuses the rest.
    {.name = "file size limit cuts the verdict line",
     .instance = kAbc,
     .answer = kAccepted,
     .earlierVerdict = std::string(300, 'z'),
     .exitStatus = 101,
     .standardOutput = runtimeError("101"),
     .standardError = "segcheck: cannot write verdict file '{dir}/out.txt': a write fell short "
                      "(the medium is full)\n",
     .verdict = "PCT=1",
     .beforeExec = [] { limit(RLIMIT_FSIZE, 5); }},
    // Not one byte fits: the write is refused outright.
    {.name = "file size limit of zero",
     .instance = kAbc,
     .answer = kFaulty,
     .earlierVerdict = kEarlier,
     .exitStatus = 101,
     .standardOutput = runtimeError("101"),
     .standardError = "segcheck: cannot write verdict file '{dir}/out.txt': File too large\n",
     .verdict = "",
     .beforeExec = [] { limit(RLIMIT_FSIZE, 0); }},
    {.name = "standard output closed, verdict to standard output",
     .instance = kAbc,
     .answer = kAccepted,
     .arguments = {"{dir}/in.txt", "x", "{dir}/ans.txt", "x"},
     .exitStatus = 6,
     .standardError =
         "segcheck: cannot write verdict file (standard output): Bad file descriptor\n",
     .closeStandardOutput = true},
    {.name = "standard input closed, instance from standard input",
     .instance = std::nullopt,
     .answer = kAccepted,
     .arguments = {},
     .exitStatus = 6,
     .standardOutput = runtimeError("006"),
     .standardError = "segcheck: cannot read instance file (standard input): Bad file descriptor\n",
     .closeStandardInput = true},
    {.name = "standard input closed, answer from standard input",
     .instance = kAbc,
     .answer = std::nullopt,
     .arguments = {"{dir}/in.txt"},
     .exitStatus = 6,
     .standardOutput = runtimeError("006"),
     .standardError = "segcheck: cannot read answer file (standard input): Bad file descriptor\n",
     .closeStandardInput = true},
    {.name = "verdict in missing directory creates nothing",
     .instance = kAbc,
     .answer = kFaulty,
     .arguments = {"{dir}/in.txt", "x", "{dir}/ans.txt", "x", "{dir}/nowhere/out.txt"},
     .exitStatus = 3,
     .standardOutput = runtimeError("003"),
     .standardError = "segcheck: cannot create verdict file '{dir}/nowhere/out.txt': No such file "
                      "or directory\n",
     .directoryAfter = std::vector<std::string>{"ans.txt", "in.txt"}},
    {.name = "directory as verdict file",
     .instance = kAbc,
     .answer = kAccepted,
     .arguments = {"{dir}/in.txt", "x", "{dir}/ans.txt", "x", "{dir}/verdicts"},
     .exitStatus = 5,
     .standardOutput = runtimeError("005"),
     .standardError = "segcheck: cannot create verdict file '{dir}/verdicts': Is a directory\n",
     .prepare =
         [](const std::string& dir) { std::filesystem::create_directory(dir + "/verdicts"); },
     .directoryAfter = std::vector<std::string>{"ans.txt", "in.txt", "verdicts"}},
    // Reading /proc/self/mem from its start fails: nothing is mapped at 0.
    {.name = "reading the instance fails after it was opened",
     .instance = std::nullopt,
     .answer = kAccepted,
     .arguments = {"/proc/self/mem", "x", "{dir}/ans.txt", "x", "{dir}/out.txt"},
     .earlierVerdict = kEarlier,
     .exitStatus = 30,
     .standardOutput = runtimeError("030"),
     .standardError = "segcheck: cannot read instance file '/proc/self/mem': Input/output error\n"},
    {.name = "reading the answer fails after it was opened",
     .instance = kAbc,
     .answer = std::nullopt,
     .arguments = {"{dir}/in.txt", "x", "/proc/self/mem", "x", "{dir}/out.txt"},
     .earlierVerdict = kEarlier,
     .exitStatus = 30,
     .standardOutput = runtimeError("030"),
     .standardError = "segcheck: cannot read answer file '/proc/self/mem': Input/output error\n"},
    // The answer file is still open when a fault is found, so the verdict
    // file would need a fifth handle.
    {.name = "no handle left for the verdict file",
     .instance = kAbc,
     .answer = kFaulty,
     .earlierVerdict = kEarlier,
     .exitStatus = 4,
     .standardOutput = runtimeError("004"),
     .standardError = "segcheck: cannot create verdict file '{dir}/out.txt': Too many open files\n",
     .beforeExec = [] { limitHandles(4); }},
    // An accepted answer is closed before the verdict file is created.
    {.name = "four handles suffice for an accepted answer",
     .instance = kAbc,
     .answer = kAccepted,
     .earlierVerdict = kEarlier,
     .verdict = kOk,
     .beforeExec = [] { limitHandles(4); }},
};

class FaultTest : public testing::TestWithParam<CheckerCase> {};

TEST_P(FaultTest, RunsAsExpected) {
  EXPECT_EQ(runCheckerCase(GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Checker, FaultTest, testing::ValuesIn(kFaultCases), NameOfCase());

// Root passes every permission check; these runs drop to `nobody` first.
// The scratch directory is opened to everyone and its files made readable
// (whatever the umask), before each case takes away what it needs to.
void openToNobody(const std::string& dir, mode_t directoryMode = 0777) {
  chmod(dir.c_str(), directoryMode);
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    chmod(entry.path().c_str(), 0644);
  }
}

const std::vector<CheckerCase> kDeniedCases = {
    {.name = "instance not readable",
     .instance = kAbc,
     .answer = kAccepted,
     .earlierVerdict = kEarlier,
     .exitStatus = 5,
     .standardOutput = runtimeError("005"),
     .standardError = "segcheck: cannot open instance file '{dir}/in.txt': Permission denied\n",
     .prepare =
         [](const std::string& dir) {
           openToNobody(dir);
           chmod((dir + "/in.txt").c_str(), 0);
         }},
    {.name = "verdict file read-only",
     .instance = kAbc,
     .answer = kAccepted,
     .earlierVerdict = kEarlier,
     .exitStatus = 5,
     .standardOutput = runtimeError("005"),
     .standardError = "segcheck: cannot create verdict file '{dir}/out.txt': Permission denied\n",
     .prepare =
         [](const std::string& dir) {
           openToNobody(dir);
           chmod((dir + "/out.txt").c_str(), 0444);
         }},
    {.name = "verdict directory not writable",
     .instance = kAbc,
     .answer = kFaulty,
     .exitStatus = 5,
     .standardOutput = runtimeError("005"),
     .standardError = "segcheck: cannot create verdict file '{dir}/out.txt': Permission denied\n",
     .prepare = [](const std::string& dir) { openToNobody(dir, 0755); },
     .directoryAfter = std::vector<std::string>{"ans.txt", "in.txt"}},
    // Opening the answer is the one failure that is a verdict, not a stop.
    {.name = "answer not readable",
     .instance = kAbc,
     .answer = kAccepted,
     .earlierVerdict = kEarlier,
     .standardError = "segcheck: rejected: the answer file '{dir}/ans.txt' cannot be opened: "
                      "Permission denied\n",
     .verdict = "PCT=0 Nu exista fisier de iesire\r\n",
     .prepare =
         [](const std::string& dir) {
           openToNobody(dir);
           chmod((dir + "/ans.txt").c_str(), 0);
           chmod((dir + "/out.txt").c_str(), 0666);
         }},
};

class DeniedTest : public testing::TestWithParam<CheckerCase> {};

// The checker run as `nobody` is a copy that `nobody` can reach wherever the
// build lies.
TEST_P(DeniedTest, RunsAsExpected) {
  const NobodysCopy checker("segcheck");
  const std::string why = whyNobodyCannotStart(checker.path());
  if (!why.empty()) GTEST_SKIP() << why;
  CheckerCase c = GetParam();
  c.beforeExec = dropToNobody;
  EXPECT_EQ(runCheckerCase(c, checker.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Checker, DeniedTest, testing::ValuesIn(kDeniedCases), NameOfCase());

// Whether the built checker can start with only the three standard handles
// allowed: a dynamically linked one (the sanitizer build) cannot, since the
// loader needs a handle of its own to map the libraries.
bool startsWithThreeHandles() {
  ProcessOptions options;
  options.beforeExec = [] { limitHandles(3); };
  const ProcessResult result = runProcess(toolPath("segcheck"), {"/nowhere/in.txt"}, options);
  return result.exitStatus != 127;
}

TEST(FaultTest, NoHandleLeftForTheInstance) {
  if (!startsWithThreeHandles()) {
    GTEST_SKIP() << "this build of segcheck needs a handle to start (dynamic loader)";
  }
  CheckerCase c{
      .name = "no handle left for the instance",
      .instance = kAbc,
      .answer = kAccepted,
      .earlierVerdict = kEarlier,
      .exitStatus = 4,
      .standardOutput = runtimeError("004"),
      .standardError = "segcheck: cannot open instance file '{dir}/in.txt': Too many open files\n",
      .beforeExec = [] { limitHandles(3); }};
  EXPECT_EQ(runCheckerCase(c), "");
}

// Memory refused from outside: a data-size limit raised in 4 KiB steps, with
// malloc told to extend the heap by no more than it is asked for, so that
// each table needs a step of its own. The instance does not exist: a run
// that got all three tables stops with 002, one that opened nothing with 203.
ProcessResult runWithDataLimit(const ScratchDir& dir, rlim_t bytes) {
  ProcessOptions options;
  options.beforeExec = [bytes] {
    limit(RLIMIT_CORE, 0);
    setenv("GLIBC_TUNABLES", "glibc.malloc.top_pad=0", 1);
    limit(RLIMIT_DATA, bytes);
  };
  return runProcess(toolPath("segcheck"),
                    {dir.file("in.txt"), "x", dir.file("ans.txt"), "x", dir.file("out.txt")},
                    options);
}

TEST(FaultTest, MemoryRefusedForEachTable) {
  ScratchDir dir;
  dir.write("ans.txt", kAccepted);
  dir.write("out.txt", kEarlier);
  if (runWithDataLimit(dir, 64 << 20).exitStatus != 2) {
    GTEST_SKIP() << "this build cannot run under a data-size limit (sanitizer runtimes)";
  }
  std::vector<std::string> seen;
  for (rlim_t bytes = 64 << 10; bytes <= (8 << 20); bytes += 4 << 10) {
    const ProcessResult result = runWithDataLimit(dir, bytes);
    // Below some limit the program cannot be started (127) or the C library
    // dies while starting (a signal), before the checker runs; nothing is
    // written then either.
    const bool notStarted = result.exitStatus == 127 || result.exitStatus == -1;
    if (notStarted && seen.empty()) {
      EXPECT_EQ(result.standardOutput, "");
      continue;
    }
    // In order of first appearance: near the lowest limits the heap and the
    // mapped memory that malloc falls back on take turns.
    if (std::find(seen.begin(), seen.end(), result.standardError) == seen.end()) {
      seen.push_back(result.standardError);
    }
    EXPECT_EQ(readFile(dir.file("out.txt")), kEarlier) << bytes;
    if (result.exitStatus == 2) break;
    EXPECT_EQ(result.exitStatus, 203) << bytes;
    EXPECT_TRUE(matchesOutput(runtimeError("203"), result.standardOutput))
        << bytes << ": " << segcheck::displayBytes(result.standardOutput);
  }
  const std::vector<std::string> expected = {
      "segcheck: cannot obtain memory for the position table\n",
      "segcheck: cannot obtain memory for the occurrence masks\n",
      "segcheck: cannot obtain memory for the word counts\n",
      "segcheck: cannot open instance file '" + dir.file("in.txt") +
          "': No such file or directory\n",
  };
  EXPECT_EQ(seen, expected);
}

// A tmpfs of a few pages, filled to the last byte, mounted in the scratch
// directory for the length of one test.
class FullMedium {
 public:
  explicit FullMedium(const std::string& path) : path_(path) {
    std::filesystem::create_directory(path_);
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=16k") == 0;
    if (mounted_) fill();
  }
  ~FullMedium() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  void fill() {
    const int fd = open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'f');
    while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
    }
    while (fd >= 0 && write(fd, block.data(), 1) > 0) {
    }
    if (fd >= 0) close(fd);
  }

  std::string path_;
  bool mounted_ = false;
};

TEST(FaultTest, VerdictFileOnAFullMedium) {
  ScratchDir dir;
  FullMedium medium(dir.file("medium"));
  if (!medium.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  const std::string verdict = dir.file("medium/out.txt");
  const ProcessResult result =
      runProcess(toolPath("segcheck"),
                 {dir.write("in.txt", kAbc), "x", dir.write("ans.txt", kAccepted), "x", verdict});
  EXPECT_EQ(result.exitStatus, 101);
  EXPECT_TRUE(matchesOutput(runtimeError("101"), result.standardOutput))
      << segcheck::displayBytes(result.standardOutput);
  EXPECT_EQ(result.standardError,
            "segcheck: cannot write verdict file '" + verdict + "': No space left on device\n");
  // Created, and empty: not one byte of the line found room.
  EXPECT_EQ(readFile(verdict), "");
}

}  // namespace
}  // namespace segcheck::test
