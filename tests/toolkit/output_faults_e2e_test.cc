// Every tool that writes a file, run under the faults a setter's machine
// brings: the file-size limit reached in the middle of the output, two runs
// writing to one name at once, a signal while the output is written, an
// output that names one of the inputs. What stands at the output's name is
// then the whole output or what was there before, byte for byte, and nothing
// is left beside it.

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cli/tool_statuses.h"
#include "support/checker_case.h"
#include "support/process.h"
#include "textio/exit_codes.h"

extern char** environ;

namespace segcheck::test {
namespace {

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* directory = opendir(folder.c_str());
  while (const dirent* entry = directory ? readdir(directory) : nullptr) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (directory) closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

// A text of 2,000 a's and the one word a: an instance of 2,008 bytes and an
// answer of 4,002.
const std::string kLongText(2000, 'a');
const std::string kLongInstance = kLongText + ".\r\na\r\n";

// The setter's files for every tool, in `dir`: text.txt and words.txt for
// segmake, long.in for segsolve, the folder src for segpack.
void writeInputs(const ScratchDir& dir) {
  dir.write("text.txt", kLongText);
  dir.write("words.txt", "a\n");
  dir.write("long.in", kLongInstance);
  mkdir(dir.file("src").c_str(), 0755);
  writeFile(dir.file("src/long.in"), kLongInstance);
  writeFile(dir.file("src/abc.in"), lines({"abc.", "a", "bc"}));
}

struct Writer {
  const char* name;
  std::string tool;
  // The arguments, with OUT for the output's name.
  std::vector<std::string> arguments;
  std::string out;
  int refusedStatus;
  // The whole line a write stopped by the file-size limit gives.
  std::string limitMessage;
};

void PrintTo(const Writer& w, std::ostream* os) {
  *os << w.name;
}

const std::vector<Writer> kWriters = {
    {"segmake",
     "segmake",
     {"text.txt", "words.txt", "-o", "OUT"},
     "out.in",
     kInstanceNotMade,
     "segmake: cannot write instance file 'OUT': File too large\n"},
    {"segsolve",
     "segsolve",
     {"long.in", "OUT"},
     "out.ans",
     kDiskFull,
     "segsolve: cannot write output file 'OUT': File too large (error 101)\n"},
#if SEGCHECK_HAVE_SEGPACK
    {"segpack folder", "segpack", {"kattis", "src", "OUT"}, "pk", kPackRefused, ""},
    {"segpack zip", "segpack", {"kattis", "src", "OUT", "--zip"}, "pk.zip", kPackRefused, ""},
#endif
};

std::vector<std::string> argumentsFor(const Writer& w, const ScratchDir& dir) {
  std::vector<std::string> arguments;
  for (const std::string& argument : w.arguments) {
    arguments.push_back(argument == "OUT" ? dir.file(w.out) : dir.file(argument));
    if (argument.starts_with("-") || argument == "kattis") arguments.back() = argument;
  }
  return arguments;
}

std::string substituted(std::string text, const std::string& out) {
  const std::size_t at = text.find("OUT");
  if (at != std::string::npos) text.replace(at, 3, out);
  return text;
}

class OutputFaultTest : public ::testing::TestWithParam<Writer> {};

// The limit is reached in the middle of the output: a file that stood at the
// name stays byte for byte (segpack writes new packages only), and nothing
// is left beside it.
TEST_P(OutputFaultTest, AFullDiskLeavesWhatWasThere) {
  const Writer& w = GetParam();
  ScratchDir dir;
  writeInputs(dir);
  const bool replaces = w.tool != "segpack";
  if (replaces) dir.write(w.out, "the old output\n");
  const std::vector<std::string> before = namesIn(dir.path());
  ProcessOptions options;
  options.beforeExec = [] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit bound = {1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &bound) != 0) _exit(125);
  };
  const ProcessResult run = runProcess(toolPath(w.tool), argumentsFor(w, dir), options);
  EXPECT_EQ(run.exitStatus, w.refusedStatus) << run.standardError;
  if (!w.limitMessage.empty()) {
    EXPECT_EQ(run.standardError, substituted(w.limitMessage, dir.file(w.out)));
  } else {
    EXPECT_NE(run.standardError.find("File too large"), std::string::npos) << run.standardError;
  }
  EXPECT_EQ(namesIn(dir.path()), before);
  if (replaces) {
    EXPECT_EQ(readFile(dir.file(w.out)), "the old output\n");
  }
}

// Two runs to one name at once: the name ends up holding one whole output;
// a run that did not write it says so. (segpack refuses a name that exists,
// so exactly one of its runs wins; segmake and segsolve replace an output
// that stood there when they began, so both may win in turn.)
TEST_P(OutputFaultTest, RacingRunsLoseNothing) {
  const Writer& w = GetParam();
  for (int round = 0; round < 3; ++round) {
    ScratchDir dir;
    writeInputs(dir);
    const std::vector<std::string> arguments = argumentsFor(w, dir);
    std::vector<ProcessResult> runs(4);
    std::vector<std::thread> threads;
    for (ProcessResult& run : runs) {
      threads.emplace_back([&] { run = runProcess(toolPath(w.tool), arguments); });
    }
    for (std::thread& thread : threads) thread.join();
    int won = 0;
    for (const ProcessResult& run : runs) {
      if (run.exitStatus == 0) {
        ++won;
        continue;
      }
      EXPECT_EQ(run.exitStatus, w.tool == "segsolve" ? kAccessDenied : w.refusedStatus);
      const bool saysSo = run.standardError.find("exists already") != std::string::npos ||
                          run.standardError.find("by someone else while the") != std::string::npos;
      EXPECT_TRUE(saysSo) << run.standardError;
    }
    if (w.tool == "segpack") {
      EXPECT_EQ(won, 1);
    } else {
      EXPECT_GE(won, 1);
    }
    std::vector<std::string> expected = {"long.in", "src", "text.txt", "words.txt", w.out};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path()), expected);
    if (w.tool == "segmake") {
      EXPECT_EQ(readFile(dir.file(w.out)), kLongInstance);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, OutputFaultTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

#if SEGCHECK_HAVE_SEGPACK
// A package big enough to be caught in the middle: a signal there removes
// the partial package, and segpack ends by that signal.
TEST(SegpackSignal, InTheMiddleLeavesNothing) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (const bool zip : {false, true}) {
      bool caught = false;
      for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        ScratchDir dir;
        mkdir(dir.file("src").c_str(), 0755);
        for (int k = 0; k < 40; ++k) {
          writeFile(dir.file("src/t" + std::to_string(k) + ".in"), kLongInstance);
        }
        const std::string out = dir.file(zip ? "pk.zip" : "pk");
        std::vector<std::string> arguments = {toolPath("segpack"), "kattis", dir.file("src"), out};
        if (zip) arguments.push_back("--zip");
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        // Waits for the partial output beside OUT, then signals.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (namesIn(dir.path()).size() < 2 && std::chrono::steady_clock::now() < deadline) {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Finished before the signal came: try again.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
        caught = true;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"src"}) << "signal " << signal;
      }
      EXPECT_TRUE(caught) << "segpack always finished before signal " << signal;
    }
  }
}
#endif

struct SelfOverwrite {
  const char* name;
  std::string tool;
  std::vector<std::string> arguments;
  std::string input;  // the input named as output, kept byte for byte
  int exitStatus;
  std::string standardError;
};

void PrintTo(const SelfOverwrite& c, std::ostream* os) {
  *os << c.name;
}

class SelfOverwriteTest : public ::testing::TestWithParam<SelfOverwrite> {};

TEST_P(SelfOverwriteTest, AnOutputThatIsAnInputIsRefused) {
  const SelfOverwrite& c = GetParam();
  ScratchDir dir;
  writeInputs(dir);
  symlink(dir.file("words.txt").c_str(), dir.file("link.txt").c_str());
  const std::string before = readFile(dir.file(c.input)).value_or("");
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) {
    arguments.push_back(argument.starts_with("-") ? argument : dir.file(argument));
  }
  const ProcessResult run = runProcess(toolPath(c.tool), arguments);
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  std::string expected = c.standardError;
  for (std::size_t at; (at = expected.find("DIR/")) != std::string::npos;) {
    expected.replace(at, 4, dir.path() + "/");
  }
  EXPECT_EQ(run.standardError, expected);
  EXPECT_EQ(readFile(dir.file(c.input)), before);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, SelfOverwriteTest,
    ::testing::Values(
        SelfOverwrite{"segmake_word_list",
                      "segmake",
                      {"text.txt", "words.txt", "-o", "words.txt"},
                      "words.txt",
                      kInstanceNotMade,
                      "segmake: the output 'DIR/words.txt' is the input 'DIR/words.txt'; it is "
                      "not overwritten\n"},
        SelfOverwrite{"segmake_text_through_a_link",
                      "segmake",
                      {"text.txt", "words.txt", "-o", "link.txt"},
                      "words.txt",
                      kInstanceNotMade,
                      "segmake: the output 'DIR/link.txt' is the input 'DIR/words.txt'; it is "
                      "not overwritten\n"},
        SelfOverwrite{"segsolve_instance",
                      "segsolve",
                      {"long.in", "long.in"},
                      "long.in",
                      kAccessDenied,
                      "segsolve: the output 'DIR/long.in' is the input 'DIR/long.in'; it is not "
                      "overwritten (error 5)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace segcheck::test
