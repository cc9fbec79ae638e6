#include "tools/atomic_output.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "textio/exit_codes.h"

namespace segcheck {
namespace {

using test::readFile;
using test::ScratchDir;
using test::writeFile;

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

TEST(PendingFile, AppearsWholeOnlyAtCommit) {
  ScratchDir dir;
  const std::string out = dir.file("out.in");
  PendingFile file;
  ASSERT_FALSE(file.begin(out, "instance file", ExistingTarget::kRefuse));
  ASSERT_FALSE(file.write("abc.\r\n"));
  EXPECT_FALSE(test::fileExists(out));
  EXPECT_EQ(namesIn(dir.path()).size(), 1u);
  ASSERT_FALSE(file.commit());
  EXPECT_EQ(readFile(out), "abc.\r\n");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.in"});
}

TEST(PendingFile, NeverTakesANameTakenMeanwhile) {
  ScratchDir dir;
  const std::string out = dir.file("out.in");
  PendingFile file;
  ASSERT_FALSE(file.begin(out, "instance file", ExistingTarget::kReplace));
  ASSERT_FALSE(file.write("new"));
  writeFile(out, "theirs");
  const Failure error = file.commit();
  EXPECT_EQ(error.code, kAccessDenied);
  EXPECT_EQ(error.reason, "'" + out +
                              "' was created by someone else while the instance file was "
                              "written; it is left as it is and the instance file is not written");
  EXPECT_EQ(readFile(out), "theirs");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.in"});
}

TEST(PendingFile, ReplacesOnlyTheFileSeenAtTheStart) {
  ScratchDir dir;
  const std::string out = dir.write("out.in", "old");
  {
    PendingFile file;
    ASSERT_FALSE(file.begin(out, "instance file", ExistingTarget::kReplace));
    ASSERT_FALSE(file.write("new"));
    ASSERT_FALSE(file.commit());
    EXPECT_EQ(readFile(out), "new");
  }
  PendingFile file;
  ASSERT_FALSE(file.begin(out, "instance file", ExistingTarget::kReplace));
  ASSERT_FALSE(file.write("newer"));
  // Someone else puts another file at the name.
  const std::string theirs = dir.write("theirs", "theirs");
  ASSERT_EQ(rename(theirs.c_str(), out.c_str()), 0);
  const Failure error = file.commit();
  EXPECT_EQ(error.code, kAccessDenied);
  EXPECT_EQ(error.reason, "'" + out +
                              "' was replaced by someone else while the instance file was "
                              "written; it is left as it is and the instance file is not written");
  EXPECT_EQ(readFile(out), "theirs");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.in"});
}

TEST(PendingFile, RefusedOrDiscardedLeavesNothing) {
  ScratchDir dir;
  const std::string out = dir.write("out.in", "old");
  PendingFile refused;
  const Failure error = refused.begin(out, "package", ExistingTarget::kRefuse);
  EXPECT_EQ(error.reason,
            "'" + out + "' exists already; the package is written only under a new name");
  {
    PendingFile dropped;
    ASSERT_FALSE(dropped.begin(out, "instance file", ExistingTarget::kReplace));
    ASSERT_FALSE(dropped.write("half"));
  }
  EXPECT_EQ(readFile(out), "old");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.in"});
}

TEST(PendingFolder, RenamedOntoANameThatMustNotExist) {
  ScratchDir dir;
  const std::string out = dir.file("pk");
  PendingFolder folder;
  ASSERT_FALSE(folder.begin(out, "package"));
  ASSERT_FALSE(writeDurableFile(folder.path() + "/a", "x", 0644));
  ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
  writeFile(out + "/theirs", "theirs");
  const Failure error = folder.commitAsFolder();
  EXPECT_EQ(error.code, kAccessDenied);
  EXPECT_EQ(namesIn(out), std::vector<std::string>{"theirs"});
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"pk"});
}

TEST(PendingFolder, AFileWithinIsLinkedToTheName) {
  ScratchDir dir;
  const std::string out = dir.file("pk.zip");
  PendingFolder folder;
  ASSERT_FALSE(folder.begin(out, "package"));
  ASSERT_FALSE(writeDurableFile(folder.path() + "/archive", "zip", 0644));
  ASSERT_FALSE(folder.commitFileWithin("archive"));
  EXPECT_EQ(readFile(out), "zip");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"pk.zip"});
}

// A signal while an output is pending removes it, and the process ends by
// that signal.
TEST(PendingOutput, ASignalRemovesWhatIsPending) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (const bool folder : {false, true}) {
      ScratchDir dir;
      const pid_t child = fork();
      if (child == 0) {
        PendingFile file;
        PendingFolder tree;
        if (folder) {
          if (tree.begin(dir.file("pk"), "package")) _exit(3);
          mkdir((tree.path() + "/data").c_str(), 0755);
          if (writeDurableFile(tree.path() + "/data/t1.in", "abc.\r\n", 0644)) _exit(3);
        } else {
          if (file.begin(dir.file("out.in"), "instance file", ExistingTarget::kReplace)) _exit(3);
          if (file.write("half")) _exit(3);
        }
        raise(signal);
        _exit(4);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
          << "signal " << signal << ", status " << status;
      EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{}) << "signal " << signal;
    }
  }
}

TEST(RefuseOutputAmongInputs, ComparesTheFilesNotTheNames) {
  ScratchDir dir;
  const std::string list = dir.write("words.txt", "a\n");
  const std::string link = dir.file("same.txt");
  ASSERT_EQ(symlink(list.c_str(), link.c_str()), 0);
  const Failure error = refuseOutputAmongInputs(link, {dir.file("text.txt"), list});
  EXPECT_EQ(error.code, kAccessDenied);
  EXPECT_EQ(error.reason,
            "the output '" + link + "' is the input '" + list + "'; it is not overwritten");
  EXPECT_FALSE(refuseOutputAmongInputs(dir.file("new.in"), {list}));
}

}  // namespace
}  // namespace segcheck
