// segvalidate on an instance that comes through a pipe, a FIFO or standard
// input (read once, as it streams), and the warnings for files a setter
// gives it by mistake: an answer file, an instance with an empty text.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "cli/tool_statuses.h"
#include "support/checker_case.h"
#include "support/process.h"

namespace segcheck::test {
namespace {

const std::string kGood = lines({"abc.", "a", "bc"});

TEST(SegvalidateInput, APipeAFifoAndStandardInputAreReadOnce) {
  ScratchDir dir;
  const std::string fifo = dir.file("fifo.in");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { writeFile(fifo, kGood); });
  const ProcessResult fromFifo = runProcess(toolPath("segvalidate"), {fifo});
  writer.join();
  EXPECT_EQ(fromFifo.exitStatus, kValidationClean) << fromFifo.standardError;
  EXPECT_EQ(fromFifo.standardOutput,
            fifo +
                ": text 3 bytes, 2 dictionary lines, 2 distinct usable words, least word "
                "count 2; 0 errors, 0 warnings\n");

  ProcessOptions options;
  options.standardInput = kGood;
  const ProcessResult fromPipe = runProcess(toolPath("segvalidate"), {"/dev/stdin"}, options);
  EXPECT_EQ(fromPipe.exitStatus, kValidationClean) << fromPipe.standardError;
  EXPECT_EQ(fromPipe.standardOutput,
            "/dev/stdin: text 3 bytes, 2 dictionary lines, 2 distinct usable words, least word "
            "count 2; 0 errors, 0 warnings\n");
}

struct MistakeCase {
  const char* name;
  std::string file;
  std::string bytes;
  std::string standardOutput;  // NAME for the file's path
};

const MistakeCase kMistakes[] = {
    {"an answer file", "t1.ans", "ab c.\r\n",
     "NAME: NO SEGMENTATION: dictionary words cannot spell the text, so the only answer segcheck "
     "accepts is '0' (the longest beginning they spell has 0 bytes); say --expect-no-solution if "
     "that is meant\n"
     "NAME:1:1: warning: text bytes 1 to 4 'ab c' are covered by no dictionary word\n"
     "NAME:1:1: warning: the text has no segmentation: the longest beginning that dictionary "
     "words spell has 0 bytes\n"
     "NAME:1:1: warning: the file's name ends in '.ans', as an answer file's does: segvalidate "
     "checks instance files (the text line, then the dictionary)\n"
     "NAME: text 4 bytes, 0 dictionary lines, 0 distinct usable words, no segmentation (the "
     "accepted answer is '0'); 0 errors, 3 warnings\n"},
    {"an empty text", "e.in", ".\r\na\r\n",
     "NAME:1:1: warning: the text is empty: line 1 holds only its closing '.'\n"
     "NAME:2:1: note: word 'a' occurs nowhere in the text\n"
     "NAME: text 0 bytes, 1 dictionary line, 0 distinct usable words, least word count 0; 0 "
     "errors, 1 warning, 1 note\n"},
};

TEST(SegvalidateInput, WarnsOfLikelyMistakes) {
  for (const MistakeCase& c : kMistakes) {
    ScratchDir dir;
    const std::string path = dir.write(c.file, c.bytes);
    const ProcessResult run = runProcess(toolPath("segvalidate"), {path});
    std::string expected = c.standardOutput;
    for (std::size_t at; (at = expected.find("NAME")) != std::string::npos;) {
      expected.replace(at, 4, path);
    }
    EXPECT_EQ(run.exitStatus, kValidationClean) << c.name;
    EXPECT_EQ(run.standardOutput, expected) << c.name;
    const ProcessResult strict = runProcess(toolPath("segvalidate"), {"--werror", path});
    EXPECT_EQ(strict.exitStatus, kValidationFoundErrors) << c.name;
  }
}

}  // namespace
}  // namespace segcheck::test
