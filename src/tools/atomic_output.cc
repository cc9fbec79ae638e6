#include "tools/atomic_output.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "textio/byte_display.h"
#include "textio/exit_codes.h"
#include "textio/failure_text.h"
#include "textio/os_file.h"

namespace segcheck {

namespace {

// ---- The temporaries a signal removes -------------------------------------

struct CleanupSlot {
  char path[PATH_MAX];
  bool folder;
  volatile sig_atomic_t used;
};
constexpr int kCleanupSlots = 4;
CleanupSlot cleanupSlots[kCleanupSlots];
constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};

struct LinuxDirent64 {
  uint64_t inode;
  int64_t offset;
  unsigned short recordLength;
  unsigned char type;
  char name[1];
};

// Removes the entry `name` of the folder `parent` and, for a folder, all it
// holds. Only system calls: it runs inside a signal handler too.
void removeEntryAt(int parent, const char* name, int depth) {
  if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT || depth > 32) return;
  const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  alignas(8) char buffer[2048];
  for (;;) {
    const long got = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
      at += entry->recordLength;
      const char* entryName = entry->name;
      if (std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0) continue;
      removeEntryAt(folder, entryName, depth + 1);
    }
  }
  ::close(folder);
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

void removePath(const char* path, bool folder) {
  if (folder) {
    removeEntryAt(AT_FDCWD, path, 0);
  } else {
    ::unlink(path);
  }
}

void onCleanupSignal(int signal) {
  const int savedErrno = errno;
  for (CleanupSlot& slot : cleanupSlots) {
    if (slot.used) removePath(slot.path, slot.folder);
    slot.used = 0;
  }
  errno = savedErrno;
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  ::sigaction(signal, &plain, nullptr);
  ::raise(signal);
}

// Blocks the clean-up signals for its lifetime.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kCleanupSignals) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

void installHandlersOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int signal : kCleanupSignals) {
    struct sigaction current = {};
    ::sigaction(signal, nullptr, &current);
    // A signal the process was started with ignored (nohup) stays ignored.
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction handler = {};
    handler.sa_handler = onCleanupSignal;
    sigemptyset(&handler.sa_mask);
    for (const int other : kCleanupSignals) sigaddset(&handler.sa_mask, other);
    ::sigaction(signal, &handler, nullptr);
  }
}

// Call with the signals held.
void registerTemporary(const std::string& path, bool folder) {
  installHandlersOnce();
  for (CleanupSlot& slot : cleanupSlots) {
    if (slot.used || path.size() >= sizeof slot.path) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.folder = folder;
    slot.used = 1;
    return;
  }
}

// Call with the signals held.
void unregisterTemporary(const std::string& path) {
  for (CleanupSlot& slot : cleanupSlots) {
    if (slot.used && path == slot.path) slot.used = 0;
  }
}

// ---- Names and failures ----------------------------------------------------

std::string quoted(const std::string& path) {
  std::string text = "'";
  text += displayBytes(path);
  text += '\'';
  return text;
}

Failure systemFailure(int error, std::string_view action, const std::string& path) {
  const uint16_t code = dosCodeFor(error, OsStep::kWrite, path);
  return {code, cannotMessage(action, displayBytes(path), describeSystemError(error))};
}

Failure existsAlready(const std::string& target, std::string_view what) {
  return {kAccessDenied, quoted(target) + " exists already; the " + std::string(what) +
                             " is written only under a new name"};
}

Failure appearedMeanwhile(const std::string& target, std::string_view what) {
  return {kAccessDenied, quoted(target) + " was created by someone else while the " +
                             std::string(what) + " was written; it is left as it is and the " +
                             std::string(what) + " is not written"};
}

// "DIR/.NAME.partial-XXXXXX" beside `target`.
std::string temporaryPattern(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = folder;
  pattern += '.';
  pattern += name;
  pattern += ".partial-XXXXXX";
  return pattern;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// After a name has been moved: the folder's entry made durable too. A folder
// that cannot be opened or synced loses nothing that is already in place.
void syncFolderOf(const std::string& path) {
  const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// link(2), or where the file system has no hard links renameat2 with
// RENAME_NOREPLACE: `from` appears at `to` only if nothing stands there.
// 0, or the errno (EEXIST when something stands there).
int moveWithoutReplacing(const std::string& from, const std::string& to, bool folder) {
  if (!folder) {
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return 0;
    }
    if (errno == EEXIST) return EEXIST;
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (!folder) return EPERM;
  // No RENAME_NOREPLACE here: rename(2) of a folder cannot replace a file or
  // a folder that holds anything.
  struct stat standing;
  if (::lstat(to.c_str(), &standing) == 0) return EEXIST;
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  return errno == ENOTEMPTY || errno == ENOTDIR ? EEXIST : errno;
}

}  // namespace

// ---- PendingFile -------------------------------------------------------------

PendingFile::~PendingFile() {
  discard();
}

Failure PendingFile::begin(const std::string& target, std::string_view what,
                           ExistingTarget existing) {
  target_ = target;
  what_ = what;
  struct stat standing;
  if (::lstat(target.c_str(), &standing) == 0 && S_ISLNK(standing.st_mode)) {
    // Through a symbolic link, the file it names is the target.
    char resolved[PATH_MAX];
    if (::stat(target.c_str(), &standing) != 0 || ::realpath(target.c_str(), resolved) == nullptr) {
      return {kAccessDenied, quoted(target) + " is a symbolic link to nothing; the " + what_ +
                                 " is not written through it"};
    }
    target_ = resolved;
  } else if (::lstat(target.c_str(), &standing) != 0) {
    standing.st_mode = 0;
  }
  if (S_ISDIR(standing.st_mode)) {
    return {kAccessDenied, quoted(target) + " is a folder; the " + what_ + " is a file"};
  }
  if (standing.st_mode != 0 && !S_ISREG(standing.st_mode)) {
    // A device or a pipe takes the bytes as they come.
    handle_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (handle_ < 0) return systemFailure(errno, "open " + what_, target);
    direct_ = true;
    return {};
  }
  mode_t mode = newFileMode();
  if (standing.st_mode != 0) {
    if (existing == ExistingTarget::kRefuse) return existsAlready(target, what_);
    replacing_ = true;
    oldDevice_ = standing.st_dev;
    oldInode_ = standing.st_ino;
    mode = standing.st_mode & 07777;
  }
  SignalsHeld held;
  std::string pattern = temporaryPattern(target_);
  handle_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (handle_ < 0) return systemFailure(errno, "create " + what_, target);
  temporary_ = pattern;
  registerTemporary(temporary_, false);
  ::fchmod(handle_, mode);
  return {};
}

Failure PendingFile::write(std::string_view bytes) {
  const OsStatus status = writeAll(handle_, bytes);
  if (status.ok()) return {};
  const Failure error = {status.code, cannotMessage("write " + what_, displayBytes(target_),
                                                    describeSystemError(status.systemError))};
  discard();
  return error;
}

Failure PendingFile::commit() {
  if (direct_) {
    const OsStatus closed = closeHandle(handle_);
    handle_ = -1;
    if (!closed.ok()) return systemFailure(closed.systemError, "write " + what_, target_);
    return {};
  }
  if (handle_ < 0) return {kWriteFault, "the " + what_ + " was not begun"};
  if (::fsync(handle_) != 0) {
    const Failure error = systemFailure(errno, "write " + what_, target_);
    discard();
    return error;
  }
  const OsStatus closed = closeHandle(handle_);
  handle_ = -1;
  if (!closed.ok()) {
    const Failure error = systemFailure(closed.systemError, "write " + what_, target_);
    discard();
    return error;
  }
  SignalsHeld held;
  if (!replacing_) {
    const int error = moveWithoutReplacing(temporary_, target_, false);
    if (error != 0) {
      discard();
      return error == EEXIST ? appearedMeanwhile(target_, what_)
                             : systemFailure(error, "move the " + what_ + " to", target_);
    }
  } else if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(),
                         RENAME_EXCHANGE) == 0) {
    // The old file is now at the temporary name: it must be the one seen at
    // the start, else it is put back.
    struct stat old;
    if (::lstat(temporary_.c_str(), &old) != 0 || old.st_dev != oldDevice_ ||
        old.st_ino != oldInode_) {
      ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE);
      discard();
      return {kAccessDenied, quoted(target_) + " was replaced by someone else while the " + what_ +
                                 " was written; it is left as it is and the " + what_ +
                                 " is not written"};
    }
    ::unlink(temporary_.c_str());
  } else {
    // No RENAME_EXCHANGE on this file system: the check and the rename are
    // two steps here.
    struct stat standing;
    if (::lstat(target_.c_str(), &standing) != 0 || standing.st_dev != oldDevice_ ||
        standing.st_ino != oldInode_) {
      discard();
      return {kAccessDenied, quoted(target_) + " was changed by someone else while the " + what_ +
                                 " was written; it is left as it is and the " + what_ +
                                 " is not written"};
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      const Failure error = systemFailure(errno, "move the " + what_ + " to", target_);
      discard();
      return error;
    }
  }
  unregisterTemporary(temporary_);
  temporary_.clear();
  syncFolderOf(target_);
  return {};
}

void PendingFile::discard() {
  if (handle_ >= 0) {
    ::close(handle_);
    handle_ = -1;
  }
  if (temporary_.empty()) return;
  SignalsHeld held;
  ::unlink(temporary_.c_str());
  unregisterTemporary(temporary_);
  temporary_.clear();
}

// ---- PendingFolder -----------------------------------------------------------

PendingFolder::~PendingFolder() {
  discard();
}

Failure PendingFolder::begin(const std::string& target, std::string_view what) {
  target_ = target;
  what_ = what;
  struct stat standing;
  if (::lstat(target.c_str(), &standing) == 0) return existsAlready(target, what_);
  SignalsHeld held;
  std::string pattern = temporaryPattern(target);
  if (::mkdtemp(pattern.data()) == nullptr) {
    return systemFailure(errno, "create " + what_, target);
  }
  temporary_ = pattern;
  registerTemporary(temporary_, true);
  // A package's folders are 0755 whatever the umask, as its files' modes are
  // set explicitly.
  ::chmod(temporary_.c_str(), 0755);
  return {};
}

Failure PendingFolder::commitAsFolder() {
  SignalsHeld held;
  const int error = moveWithoutReplacing(temporary_, target_, true);
  if (error != 0) {
    discard();
    return error == EEXIST ? appearedMeanwhile(target_, what_)
                           : systemFailure(error, "move the " + what_ + " to", target_);
  }
  unregisterTemporary(temporary_);
  temporary_.clear();
  syncFolderOf(target_);
  return {};
}

Failure PendingFolder::commitFileWithin(const std::string& name) {
  const std::string inner = temporary_ + "/" + name;
  const int handle = ::open(inner.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0 || ::fsync(handle) != 0) {
    const Failure error = systemFailure(errno, "write " + what_, target_);
    if (handle >= 0) ::close(handle);
    discard();
    return error;
  }
  ::close(handle);
  ::chmod(inner.c_str(), newFileMode());
  SignalsHeld held;
  const int error = moveWithoutReplacing(inner, target_, false);
  if (error != 0) {
    discard();
    return error == EEXIST ? appearedMeanwhile(target_, what_)
                           : systemFailure(error, "move the " + what_ + " to", target_);
  }
  discard();
  syncFolderOf(target_);
  return {};
}

void PendingFolder::discard() {
  if (temporary_.empty()) return;
  SignalsHeld held;
  removePath(temporary_.c_str(), true);
  unregisterTemporary(temporary_);
  temporary_.clear();
}

// ---- Files of a folder and inputs --------------------------------------------

Failure writeDurableFile(const std::string& path, std::string_view bytes, unsigned mode) {
  const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (handle < 0) return systemFailure(errno, "create", path);
  const OsStatus written = writeAll(handle, bytes);
  int error = written.ok() ? 0 : written.systemError;
  if (error == 0 && ::fchmod(handle, mode) != 0) error = errno;
  if (error == 0 && ::fsync(handle) != 0) error = errno;
  const OsStatus closed = closeHandle(handle);
  if (error == 0 && !closed.ok()) error = closed.systemError;
  if (error != 0) return systemFailure(error, "write", path);
  return {};
}

Failure refuseOutputAmongInputs(const std::string& output, const std::vector<std::string>& inputs) {
  struct stat out;
  if (output.empty() || ::stat(output.c_str(), &out) != 0) return {};
  for (const std::string& input : inputs) {
    struct stat in;
    if (::stat(input.c_str(), &in) != 0) continue;
    if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
      return {kAccessDenied, "the output " + quoted(output) + " is the input " + quoted(input) +
                                 "; it is not overwritten"};
    }
  }
  return {};
}

}  // namespace segcheck
