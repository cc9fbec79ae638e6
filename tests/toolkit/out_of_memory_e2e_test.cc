// Every tool under an address-space limit too low for its input (or, for
// segvalidate, whose memory does not grow with its input, too low for its
// fixed tables): one line naming what it was doing and its documented error
// status, never an abort, and no output written.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "adapters/judge_statuses.h"
#include "cli/tool_statuses.h"
#include "support/process.h"
#include "textio/exit_codes.h"

namespace segcheck::test {
namespace {

// 1,000,000 words of 8 bytes a line: 9 MB, read whole by the tools that
// keep files in memory.
std::string manyWords(const std::string& lineEnd) {
  std::string list;
  list.reserve(10'000'000);
  for (int k = 0; k < 1'000'000; ++k) {
    std::string word = "w0000000";
    for (int at = 7, rest = k; at > 0; --at, rest /= 10)
      word[at] = static_cast<char>('0' + rest % 10);
    list += word;
    list += lineEnd;
  }
  return list;
}

ProcessResult runLimited(const std::string& tool, const std::vector<std::string>& arguments,
                         rlim_t bytes, std::optional<std::string> input = std::nullopt) {
  ProcessOptions options;
  options.standardInput = std::move(input);
  options.beforeExec = [bytes] {
    const rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    const rlimit bound = {bytes, bytes};
    if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(125);
  };
  return runProcess(toolPath(tool), arguments, options);
}

struct MemoryCase {
  const char* name;
  std::string tool;
  std::vector<std::string> arguments;  // DIR/ stands for the scratch folder
  rlim_t limit;                        // or kAboveStart
  bool instanceOnInput = false;
  int exitStatus;
  std::string standardError;  // the last line; DIR/ as above
};

// A limit of kStartMargin above what the tool needs to start: room for what
// it does before it asks for its tables, none for them.
constexpr rlim_t kAboveStart = 0;
constexpr rlim_t kStartMargin = 128 << 10;

const std::vector<MemoryCase> kCases = {
    {"segmake",
     "segmake",
     {"DIR/text.txt", "DIR/big.txt", "-o", "DIR/out.in"},
     16 << 20,
     false,
     kInstanceNotMade,
     "segmake: out of memory while reading word list 'DIR/big.txt'\n"},
    {"segvalidate",
     "segvalidate",
     {"DIR/big.in"},
     8 << 20,
     false,
     kCannotValidate,
     "segvalidate: out of memory while validating 'DIR/big.in'\n"},
    {"segvalidate_kattis",
     "segvalidate-kattis",
     {},
     8 << 20,
     true,
     kKattisInputUnreadable,
     "segvalidate-kattis: out of memory while validating the instance on standard input\n"},
    // Its tables are 352 KiB, so its limit is found from what it needs to
    // start (kAboveStart).
    {"segsolve",
     "segsolve",
     {"DIR/big.in", "DIR/out.ans"},
     kAboveStart,
     false,
     kOutOfMemory,
     "segsolve: cannot obtain memory for the instance's tables (error 203)\n"},
#if SEGCHECK_HAVE_SEGPACK
    {"segpack",
     "segpack",
     {"kattis", "DIR/src", "DIR/pk"},
     24 << 20,
     false,
     kPackRefused,
     "segpack: out of memory while building the package from 'DIR/src'\n"},
#endif
};

// The least address-space limit, to 16 KiB, under which `tool --version`
// runs: what the tool needs before it asks for memory of its own. Between 1
// and 64 MiB, where the caller has seen it run.
rlim_t leastLimitToStart(const std::string& tool) {
  rlim_t fails = 1 << 20;
  rlim_t runs = 64 << 20;
  while (runs - fails > (16 << 10)) {
    const rlim_t middle = (fails + runs) / 2;
    (runLimited(tool, {"--version"}, middle).exitStatus == 0 ? runs : fails) = middle;
  }
  return runs;
}

std::string inDir(std::string text, const std::string& dir) {
  for (std::size_t at; (at = text.find("DIR/")) != std::string::npos;)
    text.replace(at, 4, dir + "/");
  return text;
}

TEST(OutOfMemory, EveryToolSaysWhatItWasDoing) {
  if (runLimited("segsolve", {"--version"}, 64 << 20).exitStatus != 0) {
    GTEST_SKIP() << "this build cannot run under an address-space limit (sanitizer runtimes)";
  }
  ScratchDir dir;
  dir.write("text.txt", "thecat");
  dir.write("big.txt", manyWords("\n"));
  const std::string instance = "w0000001.\r\n" + manyWords("\r\n");
  dir.write("big.in", instance);
  ASSERT_EQ(mkdir(dir.file("src").c_str(), 0755), 0);
  dir.write("src/big.in", instance);
  for (const MemoryCase& c : kCases) {
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
      arguments.push_back(inDir(argument, dir.path()));
    const rlim_t limit =
        c.limit == kAboveStart ? leastLimitToStart(c.tool) + kStartMargin : c.limit;
    const ProcessResult run =
        runLimited(c.tool, arguments, limit,
                   c.instanceOnInput ? std::optional<std::string>(instance) : std::nullopt);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name << ": " << run.standardError;
    const std::size_t lastLine = run.standardError.rfind('\n', run.standardError.size() - 2);
    const std::string last =
        run.standardError.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    EXPECT_EQ(last, inDir(c.standardError, dir.path())) << c.name;
    EXPECT_FALSE(fileExists(dir.file("out.in")) || fileExists(dir.file("out.ans")) ||
                 fileExists(dir.file("pk")))
        << c.name;
  }
}

}  // namespace
}  // namespace segcheck::test
