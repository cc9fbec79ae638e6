#include "tools/out_of_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/process.h"

namespace segcheck {
namespace {

// Runs runTool("tool", 7, body) in a child with standard error in a file:
// its exit status and what it wrote.
std::pair<int, std::string> inChild(const std::function<int()>& body) {
  test::ScratchDir dir;
  const std::string errors = dir.file("errors");
  const pid_t child = fork();
  if (child == 0) {
    const int handle = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(handle, 2);
    _exit(runTool("tool", 7, body));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::readFile(errors).value_or("")};
}

TEST(RunTool, AllocationFailureNamesTheInnermostActivity) {
  const auto nested = [] {
    const ToolActivity outer("reading word list 'a.txt'");
    { const ToolActivity done("an activity that ended"); }
    const ToolActivity inner("merging the word lists");
    throw std::bad_alloc();
    return 0;
  };
  EXPECT_EQ(inChild(nested),
            std::make_pair(7, std::string("tool: out of memory while merging the word lists\n")));
  const auto tooLong = [] {
    const ToolActivity outer("reading word list 'a.txt'");
    std::vector<int>(std::vector<int>().max_size() + 1);
    return 0;
  };
  EXPECT_EQ(inChild(tooLong), std::make_pair(7, std::string("tool: out of memory while reading "
                                                            "word list 'a.txt'\n")));
  EXPECT_EQ(inChild([] {
              throw std::bad_alloc();
              return 0;
            }),
            std::make_pair(7, std::string("tool: out of memory while starting\n")));
  EXPECT_EQ(inChild([] { return 3; }), std::make_pair(3, std::string()));
}

}  // namespace
}  // namespace segcheck
