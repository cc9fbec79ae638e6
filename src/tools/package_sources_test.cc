#include "tools/package_sources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/process.h"

namespace segcheck {
namespace {

using test::ScratchDir;

const std::string kInstance = "abc.\r\na\r\nbc\r\n";

std::vector<std::string> namesOf(const SourceScan& scan) {
  std::vector<std::string> names;
  for (const SourceInstance& instance : scan.instances) {
    names.push_back(instance.name + (instance.answerPath.empty() ? "" : "+ans") +
                    (instance.sample ? "+sample" : ""));
  }
  return names;
}

// Six entries named as instances, of which only one can be used, and an
// answer that cannot be: each is named with its reason.
TEST(ScanSourceFolder, NamesEveryEntryItCannotUse) {
  ScratchDir dir;
  const std::string src = dir.file("src");
  ASSERT_EQ(mkdir(src.c_str(), 0755), 0);
  dir.write("src/good.in", kInstance);
  dir.write("src/X.IN", kInstance);
  dir.write("src/.in", kInstance);
  ASSERT_EQ(symlink("missing.in", (src + "/dangling.in").c_str()), 0);
  ASSERT_EQ(symlink("loop.in", (src + "/loop.in").c_str()), 0);
  ASSERT_EQ(mkdir((src + "/folder.in").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((src + "/fifo.in").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((src + "/good.ans").c_str(), 0755), 0);
  dir.write("src/notes.txt", "not a test");
  SourceScan scan;
  ASSERT_FALSE(scanSourceFolder(src, "", scan));
  EXPECT_EQ(namesOf(scan), std::vector<std::string>{"good"});
  const std::vector<std::string> refusals = {
      "'.in': no NAME before '.in'",
      "'X.IN': segpack takes NAME.in with '.in' in lower case; rename it",
      "'dangling.in': is a symbolic link to nothing",
      "'fifo.in': is a FIFO, not a file",
      "'folder.in': is a folder, not a file",
      "'good.ans': is a folder, not a file (its test is not given the solver's answer instead)",
      "'loop.in': is a symbolic link in a loop",
  };
  EXPECT_EQ(scan.refusals, refusals);
  EXPECT_EQ(scan.warnings, std::vector<std::string>{});
}

TEST(ScanSourceFolder, WarnsOfOrphansUnmatchedSamplesAndCaseOnlyNames) {
  ScratchDir dir;
  const std::string src = dir.file("src");
  ASSERT_EQ(mkdir(src.c_str(), 0755), 0);
  dir.write("src/a.in", kInstance);
  dir.write("src/A.in", kInstance);
  dir.write("src/a.ans", "a bc.\r\n");
  dir.write("src/orphan.ans", "a.\r\n");
  ASSERT_EQ(symlink("a.in", (src + "/linked.in").c_str()), 0);
  SourceScan scan;
  ASSERT_FALSE(scanSourceFolder(src, "sample*", scan));
  EXPECT_EQ(namesOf(scan), (std::vector<std::string>{"A", "a+ans", "linked"}));
  EXPECT_EQ(scan.refusals, std::vector<std::string>{});
  const std::vector<std::string> warnings = {
      "'A.in' and 'a.in' differ only in letter case: they collide where the package is unpacked "
      "on a file system that ignores case",
      "'orphan.ans' has no 'orphan.in' beside it: it is left out",
      "--samples 'sample*' matches no instance",
  };
  EXPECT_EQ(scan.warnings, warnings);
  ASSERT_FALSE(scanSourceFolder(src, "link*", scan));
  EXPECT_EQ(namesOf(scan), (std::vector<std::string>{"A", "a+ans", "linked+sample"}));
}

TEST(ScanSourceFolder, AFolderThatCannotBeRead) {
  SourceScan scan;
  const Failure error = scanSourceFolder("/nonexistent/src", "", scan);
  EXPECT_EQ(error.reason, "cannot read the folder '/nonexistent/src': No such file or directory");
}

TEST(IsIdentifier, WhatACmsTaskNameShouldBe) {
  for (const char* name : {"segment", "Seg_2", "_x"}) EXPECT_TRUE(isIdentifier(name)) << name;
  for (const char* name : {"", "my task", "2seg", "seg-ment", "t\xc4\x83"}) {
    EXPECT_FALSE(isIdentifier(name)) << name;
  }
}

}  // namespace
}  // namespace segcheck
