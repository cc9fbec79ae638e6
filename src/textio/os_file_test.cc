#include "textio/os_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/handles.h"
#include "support/process.h"
#include "textio/exit_codes.h"

namespace segcheck {
namespace {

using test::ScratchDir;

struct ErrnoCase {
  const char* name;
  int systemError;
  OsStep step;
  uint16_t code;
};

TEST(DosCodeForTest, MapsErrnos) {
  const std::vector<ErrnoCase> cases = {
      {"ENOTDIR", ENOTDIR, OsStep::kOpen, kPathNotFound},
      {"ENAMETOOLONG", ENAMETOOLONG, OsStep::kOpen, kPathNotFound},
      {"ELOOP", ELOOP, OsStep::kOpen, kPathNotFound},
      {"EMFILE", EMFILE, OsStep::kOpen, kTooManyOpenFiles},
      {"ENFILE", ENFILE, OsStep::kOpen, kTooManyOpenFiles},
      {"EACCES", EACCES, OsStep::kOpen, kAccessDenied},
      {"EPERM", EPERM, OsStep::kOpen, kAccessDenied},
      {"EROFS", EROFS, OsStep::kOpen, kAccessDenied},
      {"EISDIR on read", EISDIR, OsStep::kRead, kAccessDenied},
      {"ETXTBSY", ETXTBSY, OsStep::kOpen, kAccessDenied},
      {"EACCES on write", EACCES, OsStep::kWrite, kAccessDenied},
      {"EBADF on read", EBADF, OsStep::kRead, kInvalidHandle},
      {"EBADF on write", EBADF, OsStep::kWrite, kInvalidHandle},
      {"EBADF on close", EBADF, OsStep::kClose, kInvalidHandle},
      {"ENOSPC on write", ENOSPC, OsStep::kWrite, kDiskFull},
      {"EDQUOT on write", EDQUOT, OsStep::kWrite, kDiskFull},
      {"EFBIG on write", EFBIG, OsStep::kWrite, kDiskFull},
      {"ENOSPC on create", ENOSPC, OsStep::kOpen, kGeneralFailure},
      {"EIO on write", EIO, OsStep::kWrite, kWriteFault},
      {"EPIPE on write", EPIPE, OsStep::kWrite, kWriteFault},
      {"EIO on read", EIO, OsStep::kRead, kReadFault},
      {"EIO on close", EIO, OsStep::kClose, kGeneralFailure},
      {"EINVAL on open", EINVAL, OsStep::kOpen, kGeneralFailure},
  };
  for (const ErrnoCase& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(dosCodeFor(test.systemError, test.step, "/tmp/x"), test.code);
  }
}

TEST(DosCodeForTest, MissingEntryDependsOnItsDirectory) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  struct PathCase {
    std::string path;
    uint16_t code;
  };
  const std::vector<PathCase> cases = {
      {dir.file("missing"), kFileNotFound},       {dir.file("sub/missing"), kFileNotFound},
      {dir.file("sub//missing"), kFileNotFound},  {dir.file("missing/"), kFileNotFound},
      {dir.file("nodir/missing"), kPathNotFound}, {dir.file("nodir/deeper/missing"), kPathNotFound},
      {"/segcheck-no-such-entry", kFileNotFound}, {"segcheck-no-such-entry", kFileNotFound},
  };
  for (const PathCase& test : cases) {
    SCOPED_TRACE(test.path);
    EXPECT_EQ(dosCodeFor(ENOENT, OsStep::kOpen, test.path), test.code);
  }
}

TEST(OsFileTest, RoundTripThroughHandles) {
  ScratchDir dir;
  std::string path = dir.file("data");
  int handle = -1;
  ASSERT_TRUE(createOrTruncate(path, handle).ok());
  const uint8_t bytes[] = {'a', 13, 10, 26, 0, 255};
  std::size_t stored = 0;
  ASSERT_TRUE(writeBlock(handle, bytes, sizeof bytes, stored).ok());
  EXPECT_EQ(stored, sizeof bytes);
  EXPECT_FALSE(isCharacterDevice(handle));
  ASSERT_TRUE(closeHandle(handle).ok());

  ASSERT_TRUE(openExisting(path, handle).ok());
  uint8_t buffer[16];
  std::size_t received = 0;
  ASSERT_TRUE(readBlock(handle, buffer, sizeof buffer, received).ok());
  EXPECT_EQ(std::string(buffer, buffer + received), std::string(bytes, bytes + sizeof bytes));
  ASSERT_TRUE(readBlock(handle, buffer, sizeof buffer, received).ok());
  EXPECT_EQ(received, 0u);
  EXPECT_TRUE(closeHandle(handle).ok());
}

TEST(OsFileTest, HandlesAreNotInherited) {
  ScratchDir dir;
  std::string path = dir.file("data");
  int handle = -1;
  ASSERT_TRUE(createOrTruncate(path, handle).ok());
  EXPECT_TRUE(fcntl(handle, F_GETFD) & FD_CLOEXEC);
  closeHandle(handle);
  ASSERT_TRUE(openExisting(path, handle).ok());
  EXPECT_TRUE(fcntl(handle, F_GETFD) & FD_CLOEXEC);
  closeHandle(handle);
}

TEST(OsFileTest, CharacterDevice) {
  int handle = -1;
  ASSERT_TRUE(openExisting("/dev/null", handle).ok());
  EXPECT_TRUE(isCharacterDevice(handle));
  closeHandle(handle);
}

TEST(OsFileTest, ClosingAnInvalidHandleGives6) {
  OsStatus status = closeHandle(-1);
  EXPECT_EQ(status.code, kInvalidHandle);
  EXPECT_EQ(status.systemError, EBADF);
}

TEST(OsFileTest, NameWithNulIsNotCut) {
  ScratchDir dir;
  test::writeFile(dir.file("a"), "x");
  std::string path = dir.file("a");
  path += std::string("\0b", 2);
  int handle = -1;
  OsStatus status = openExisting(path, handle);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.systemError, EINVAL);
  EXPECT_FALSE(createOrTruncate(path, handle).ok());
  EXPECT_EQ(test::readFile(dir.file("a")), "x");
}

// writeAll goes on until every byte is taken: more than a pipe holds at once
// arrives whole through a reader on the other end.
TEST(WriteAllTest, WritesEveryByte) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string bytes(200000, 'x');
  std::string received;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ends[0]);
    _exit(writeAll(ends[1], bytes).ok() ? 0 : 1);
  }
  close(ends[1]);
  char block[4096];
  for (ssize_t got; (got = read(ends[0], block, sizeof block)) > 0;) received.append(block, got);
  close(ends[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(received, bytes);
}

TEST(WriteAllTest, TellsTheFailure) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  const OsStatus status = writeAll(full, "abc");
  close(full);
  EXPECT_EQ(status.code, kDiskFull);
  EXPECT_EQ(status.systemError, ENOSPC);
  EXPECT_EQ(writeAll(-1, "abc").code, kInvalidHandle);
  EXPECT_TRUE(writeAll(-1, "").ok());
}

}  // namespace
}  // namespace segcheck
