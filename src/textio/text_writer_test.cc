/*
 * The tests drive a writer against regular files, pipes, /dev/full and a pseudo-terminal, and
 * compare what arrives with what was written. Much of the checking is about timing: a file or pipe
 * receives nothing until the block fills or the writer closes, while a character device receives
 * each line at its end. The failure tests provoke real system errors and then check that the first
 * code survives later calls. Tests that change process-wide state, such as a signal's handling or
 * the file size limit, put it back before they end.
 */
#include "textio/text_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/handles.h"
#include "support/nobody.h"
#include "support/process.h"
#include "textio/exit_codes.h"

namespace segcheck {
namespace {

using test::Pipe;
using test::readFile;
using test::ScratchDir;
using test::writeFile;

// Restores a signal's disposition at the end of the scope.
class IgnoredSignal {
 public:
  // Ignoring takes effect here, and the earlier disposition is kept in saved_ for the destructor.
  // The object must therefore outlive the write that would raise the signal.
  explicit IgnoredSignal(int signal) : signal_(signal) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(signal_, &ignore, &saved_);
  }
  ~IgnoredSignal() { sigaction(signal_, &saved_, nullptr); }

 private:
  int signal_;
  struct sigaction saved_;
};

TEST(TextWriterTest, CreateEmptiesAnExistingFile) {
  ScratchDir dir;
  std::string path = dir.file("verdict.txt");
  // The old contents are longer than the new line, so a create that failed to empty the file would
  // leave a visible tail.
  writeFile(path, std::string(5000, 'o') + "old contents\r\n");
  TextWriter writer;
  writer.createForWriting(path);
  ASSERT_EQ(writer.errorCode(), 0);
  // The file is emptied by the create itself, before anything is written or closed.
  EXPECT_EQ(test::readFile(path), "");
  writer.writeText("PCT=10 OK");
  writer.endLine();
  EXPECT_EQ(writer.errorCode(), 0);
  writer.close();
  EXPECT_EQ(writer.errorCode(), 0);
  EXPECT_FALSE(writer.isOpen());
  EXPECT_EQ(readFile(path), "PCT=10 OK\r\n");
}

TEST(TextWriterTest, BytesGoOutUnchanged) {
  ScratchDir dir;
  std::string path = dir.file("bytes");
  std::string all;
  // Covers zero, CR and LF as data. The text travels with its length, so a zero byte does not end
  // it, and a lone LF gains no CR.
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  TextWriter writer;
  writer.createForWriting(path);
  writer.writeText("");
  writer.writeText(all.substr(0, 255));
  writer.writeText(all.substr(255));
  writer.endLine();
  writer.endLine();
  writer.close();
  EXPECT_EQ(writer.errorCode(), 0);
  EXPECT_EQ(readFile(path), all + "\r\n\r\n");
}

TEST(TextWriterTest, FileWriterHoldsBytesUntilBlockFullOrClose) {
  ScratchDir dir;
  std::string path = dir.file("held");
  std::string expected;
  TextWriter writer;
  writer.createForWriting(path);
  writer.writeText("first line");
  writer.endLine();
  expected += "first line\r\n";
  EXPECT_EQ(readFile(path), "");

  std::string line = std::string(200, 'x');
  // The first line takes 12 bytes and each further one 202. Twenty of them bring the total to
  // 4052, and another would make 4254, so the loop stops with the block not yet full and the file
  // still empty.
  while (expected.size() + line.size() + 2 <= TextWriter::kBlockSize) {
    writer.writeText(line);
    writer.endLine();
    expected += line + "\r\n";
  }
  EXPECT_EQ(readFile(path), "");
  // Of these 200 bytes 44 fill the block to 4096, which sends it out at once. The remaining 156
  // reach the file only at close.
  writer.writeText(line);
  expected += line;
  ASSERT_EQ(writer.errorCode(), 0);
  EXPECT_EQ(readFile(path), expected.substr(0, TextWriter::kBlockSize));
  writer.close();
  EXPECT_EQ(writer.errorCode(), 0);
  EXPECT_EQ(readFile(path), expected);
}

TEST(TextWriterTest, StandardOutputIsWrittenAndNotClosed) {
  // A pipe is not a character device, so the line is held until close. Its 14 bytes fit in the
  // pipe's buffer, which lets the write finish before anyone reads.
  Pipe output;
  TextWriter writer(output.writeEnd);
  writer.createForWriting("");
  ASSERT_EQ(writer.errorCode(), 0);
  writer.writeText("PCT=0 ");
  writer.writeText("reason");
  writer.endLine();
  writer.close();
  EXPECT_EQ(writer.errorCode(), 0);
  EXPECT_FALSE(writer.isOpen());
  EXPECT_TRUE(test::isOpenHandle(output.writeEnd));
  // A reader meets the end of a pipe only after its write end is closed, and the writer has left
  // that handle open.
  output.closeWrite();
  EXPECT_EQ(output.drain(), "PCT=0 reason\r\n");
}

TEST(TextWriterTest, RecreatingClosesAndFlushesFirst) {
  ScratchDir dir;
  TextWriter writer;
  writer.createForWriting(dir.file("a"));
  writer.writeText("to a");
  writer.createForWriting(dir.file("b"));
  ASSERT_EQ(writer.errorCode(), 0);
  // Read while the writer is already on the second file, so the bytes can only have come from the
  // close inside the create.
  EXPECT_EQ(readFile(dir.file("a")), "to a");
  writer.writeText("to b");
  writer.close();
  EXPECT_EQ(readFile(dir.file("b")), "to b");
}

TEST(TextWriterTest, LongNameIsUsedWhole) {
  ScratchDir dir;
  std::string name = dir.file(std::string(110, 'v'));
  ASSERT_GT(name.size(), 100u);
  TextWriter writer;
  writer.createForWriting(name);
  ASSERT_EQ(writer.errorCode(), 0);
  EXPECT_EQ(writer.name(), name);
  writer.writeText("PCT=10 OK");
  writer.endLine();
  writer.close();
  EXPECT_EQ(readFile(name), "PCT=10 OK\r\n");
  // A file under the first 79 characters of the path would show that the name had been cut.
  EXPECT_FALSE(test::fileExists(name.substr(0, 79)));
}

struct CreateFailureCase {
  const char* name;
  std::string relativePath;  // Under a scratch dir holding "file" and "dir/".
  uint16_t code;
};

// Each case fails inside the create, so no handle is held afterwards.
TEST(TextWriterTest, CreateFailuresLeaveTheWriterClosed) {
  const std::vector<CreateFailureCase> cases = {
      {"missing directory", "nodir/out.txt", kPathNotFound},
      {"file in place of a directory", "file/out.txt", kPathNotFound},
      {"directory", "dir", kAccessDenied},
  };
  ScratchDir dir;
  writeFile(dir.file("file"), "keep");
  ASSERT_EQ(mkdir(dir.file("dir").c_str(), 0755), 0);
  for (const CreateFailureCase& test : cases) {
    SCOPED_TRACE(test.name);
    TextWriter writer;
    writer.createForWriting(dir.file(test.relativePath));
    EXPECT_EQ(writer.errorCode(), test.code);
    EXPECT_FALSE(writer.isOpen());
    // The code of the failed create stays and does not become 105, because startOperation looks at
    // a pending code before it looks at whether the writer is open.
    writer.writeText("x");
    EXPECT_EQ(writer.errorCode(), test.code);
  }
  EXPECT_EQ(readFile(dir.file("file")), "keep");
}

// Creating over a read-only file is refused with 5. Root may write any file,
// so as root the attempt is made by a child that gives up root first.
TEST(TextWriterTest, CreateOverReadOnlyFileGives5) {
  ScratchDir dir;
  // Lets another user pass through the directory, which the child needs once it is no longer root.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  std::string path = dir.file("readonly.txt");
  writeFile(path, "keep");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);

  // The child reports through its exit status, where the writer's own code may also appear. These
  // markers differ from the expected 5, so the parent can tell a skipped run from a result.
  constexpr int kCannotDrop = 125;  // dropToNobody's status
  constexpr int kCannotReach = 250;
  constexpr int kCreated = 251;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0) test::dropToNobody();
    // A directory that cannot be reached would refuse the create with 5 as
    // well, for the wrong reason.
    if (access(dir.path().c_str(), X_OK) != 0) _exit(kCannotReach);
    TextWriter writer;
    writer.createForWriting(path);
    // Leaves at once, without running destructors or flushing stdio buffers copied from the
    // parent, so the child does not disturb the parent's directory or repeat its output.
    _exit(writer.isOpen() ? kCreated : writer.errorCode());
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotDrop) GTEST_SKIP() << "cannot drop root privileges here";
  if (WEXITSTATUS(status) == kCannotReach) {
    GTEST_SKIP() << "the user the test runs as cannot reach " << dir.path();
  }
  EXPECT_EQ(WEXITSTATUS(status), kAccessDenied);
  EXPECT_EQ(readFile(path), "keep");
}

TEST(TextWriterTest, DeviceFullGives101) {
  TextWriter writer;
  // This Linux device opens normally but refuses every write with ENOSPC, so the create succeeds
  // and the failure appears only when bytes are handed over.
  writer.createForWriting("/dev/full");
  ASSERT_EQ(writer.errorCode(), 0);
  writer.writeText("PCT=10 OK");
  EXPECT_EQ(writer.errorCode(), 0);
  // A character device is handed the line at its end.
  writer.endLine();
  EXPECT_EQ(writer.errorCode(), kDiskFull);
  EXPECT_EQ(writer.systemError(), ENOSPC);
  writer.writeText("more");
  writer.endLine();
  EXPECT_EQ(writer.errorCode(), kDiskFull);
  // With a code pending, close skips the flush and only releases the handle, so 101 remains.
  writer.close();
  EXPECT_EQ(writer.errorCode(), kDiskFull);
  EXPECT_FALSE(writer.isOpen());
}

// A file size limit makes the system store only part of the block: a short
// write, which for a file means the medium is full.
TEST(TextWriterTest, ShortWriteToAFileGives101AndKeepsThePart) {
  ScratchDir dir;
  std::string path = dir.file("short");
  // The default action of SIGXFSZ ends the process, so it is ignored while the limit is low.
  IgnoredSignal ignoreSizeSignal(SIGXFSZ);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit lowered = saved;
  // Only the soft limit is lowered. A lowered hard limit could not be raised again without
  // privilege.
  lowered.rlim_cur = 5;

  TextWriter writer;
  writer.createForWriting(path);
  ASSERT_EQ(writer.errorCode(), 0);
  writer.writeText("PCT=10 OK");
  writer.endLine();
  // The 11 bytes are still in the block, so the single write at close is the one that meets the
  // limit. It stores 5 of them, "PCT=1", and 5 being less than 11 gives 101.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
  writer.close();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(writer.errorCode(), kDiskFull);
  EXPECT_FALSE(writer.isOpen());
  EXPECT_EQ(readFile(path), "PCT=1");
}

TEST(TextWriterTest, PipeWithNoReaderGivesWriteFault) {
  // Without this, writing to a pipe that has no reader would end the process instead of returning
  // EPIPE.
  IgnoredSignal ignorePipeSignal(SIGPIPE);
  Pipe output;
  output.closeRead();
  TextWriter writer(output.writeEnd);
  writer.createForWriting("");
  writer.writeText("PCT=10 OK");
  writer.endLine();
  // Still 0, because a pipe gets no flush at the line end. The fault shows at close.
  EXPECT_EQ(writer.errorCode(), 0);
  writer.close();
  EXPECT_EQ(writer.errorCode(), kWriteFault);
  EXPECT_EQ(writer.systemError(), EPIPE);
  EXPECT_FALSE(writer.isOpen());
  EXPECT_TRUE(test::isOpenHandle(output.writeEnd));
}

// A terminal in raw mode, so the line discipline passes the bytes unchanged.
class Terminal {
 public:
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // On an early return device_ stays -1, so ready() is false, and the destructor still closes a
    // master that was opened.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* name = ptsname(master_);
    if (name == nullptr) return;
    deviceName_ = name;
    int device = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (device < 0) return;
    struct termios mode;
    if (tcgetattr(device, &mode) == 0) {
      // Raw mode turns off output processing, which could otherwise send LF as CR LF and make the
      // writer's line end arrive as CR CR LF.
      cfmakeraw(&mode);
      tcsetattr(device, TCSANOW, &mode);
    }
    // Held open so that the terminal keeps its mode between the writer's opens.
    device_ = device;
  }
  ~Terminal() {
    if (device_ >= 0) close(device_);
    if (master_ >= 0) close(master_);
  }
  bool ready() const { return device_ >= 0; }
  const std::string& deviceName() const { return deviceName_; }

  // What has reached the terminal, waiting a while for `count` bytes.
  std::string received(std::size_t count) {
    std::string bytes;
    // One read may return only part of the line, so reading goes on until `count` bytes are there.
    // Each wait lasts at most 5000 ms, and on a timeout the bytes so far are returned, so the
    // caller's comparison fails instead of hanging.
    while (bytes.size() < count) {
      struct pollfd wait = {master_, POLLIN, 0};
      if (poll(&wait, 1, 5000) <= 0) break;
      char buffer[256];
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
  }
  // Whether anything is waiting at the terminal right now.
  bool anythingWaiting() {
    struct pollfd wait = {master_, POLLIN, 0};
    // A timeout of 0 makes poll answer at once.
    return poll(&wait, 1, 0) > 0;
  }

 private:
  int master_ = -1;
  int device_ = -1;
  std::string deviceName_;
};

TEST(TextWriterTest, CharacterDeviceIsHandedEachLineAtItsEnd) {
  Terminal terminal;
  if (!terminal.ready()) GTEST_SKIP() << "no pseudo-terminal available";
  TextWriter writer;
  writer.createForWriting(terminal.deviceName());
  ASSERT_EQ(writer.errorCode(), 0);
  writer.writeText("PCT=0 ");
  writer.writeText("mesaj");
  writer.endLine();
  EXPECT_EQ(writer.errorCode(), 0);
  // Still open: the line came through endLine, not through close.
  EXPECT_TRUE(writer.isOpen());
  // The 13 bytes are 11 of text from two calls plus CR LF, handed over together.
  EXPECT_EQ(terminal.received(13), "PCT=0 mesaj\r\n");
  writer.writeText("rest");
  // Text without a line end stays in the block even for a terminal.
  EXPECT_FALSE(terminal.anythingWaiting());
  writer.close();
  EXPECT_EQ(writer.errorCode(), 0);
  EXPECT_EQ(terminal.received(4), "rest");
}

struct WrongStateCase {
  const char* name;
  void (*operation)(TextWriter&);
  uint16_t code;
};

// Each operation runs on a fresh writer that was never created for writing. Empty text gives 105
// as well, since the state is checked before the length matters.
TEST(TextWriterTest, OperationsOnAClosedWriter) {
  const std::vector<WrongStateCase> cases = {
      {"writeText", [](TextWriter& w) { w.writeText("x"); }, kNotOpenForWriting},
      {"writeText of nothing", [](TextWriter& w) { w.writeText(""); }, kNotOpenForWriting},
      {"endLine", [](TextWriter& w) { w.endLine(); }, kNotOpenForWriting},
      {"close", [](TextWriter& w) { w.close(); }, kFileNotOpen},
  };
  for (const WrongStateCase& test : cases) {
    SCOPED_TRACE(test.name);
    TextWriter writer;
    test.operation(writer);
    EXPECT_EQ(writer.errorCode(), test.code);
    // A pending code stays through later operations.
    writer.endLine();
    // Closing a writer that is not open sets 103 only when no code is pending, so a 105 from the
    // first operation is kept.
    writer.close();
    EXPECT_EQ(writer.errorCode(), test.code);
  }
}

TEST(TextWriterTest, CloseAfterCloseGives103) {
  ScratchDir dir;
  TextWriter writer;
  writer.createForWriting(dir.file("once"));
  writer.close();
  ASSERT_EQ(writer.errorCode(), 0);
  writer.close();
  EXPECT_EQ(writer.errorCode(), kFileNotOpen);
  // A create clears the pending 103, so the same writer can be used again.
  writer.createForWriting(dir.file("again"));
  EXPECT_EQ(writer.errorCode(), 0);
  EXPECT_TRUE(writer.isOpen());
}

}  // namespace
}  // namespace segcheck
