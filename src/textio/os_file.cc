#include "textio/os_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>

#include "textio/exit_codes.h"

namespace segcheck {

namespace {

OsStatus failure(int systemError, OsStep step, const std::string& path) {
  return OsStatus{dosCodeFor(systemError, step, path), systemError};
}

// The directory that would hold the file `path` names. Trailing slashes are
// no part of the file's own name, so "dir/" is the entry "dir" of ".".
std::string directoryOf(const std::string& path) {
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return "/";
  std::size_t slash = path.rfind('/', end);
  if (slash == std::string::npos) return ".";
  std::size_t last = path.find_last_not_of('/', slash);
  if (last == std::string::npos) return "/";
  return path.substr(0, last + 1);
}

bool isDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isOneOf(int value, std::initializer_list<int> candidates) {
  for (int candidate : candidates) {
    if (value == candidate) return true;
  }
  return false;
}

// A name holding a NUL byte cannot be handed to the system whole; cutting it
// at the NUL would open some other file.
bool hasEmbeddedNul(const std::string& path) {
  return path.find('\0') != std::string::npos;
}

}  // namespace

uint16_t dosCodeFor(int systemError, OsStep step, const std::string& path) {
  // Chains of comparisons rather than a switch: some of these errnos share a
  // value on some systems.
  if (systemError == ENOENT) return isDirectory(directoryOf(path)) ? kFileNotFound : kPathNotFound;
  if (isOneOf(systemError, {ENOTDIR, ENAMETOOLONG, ELOOP})) return kPathNotFound;
  if (isOneOf(systemError, {EMFILE, ENFILE})) return kTooManyOpenFiles;
  if (isOneOf(systemError, {EACCES, EPERM, EROFS, EISDIR, ETXTBSY})) return kAccessDenied;
  if (systemError == EBADF) return kInvalidHandle;
  if (step == OsStep::kWrite && isOneOf(systemError, {ENOSPC, EDQUOT, EFBIG})) return kDiskFull;
  if (step == OsStep::kWrite) return kWriteFault;
  if (step == OsStep::kRead) return kReadFault;
  return kGeneralFailure;
}

OsStatus openExisting(const std::string& path, int& handle) {
  if (hasEmbeddedNul(path)) return failure(EINVAL, OsStep::kOpen, path);
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return failure(errno, OsStep::kOpen, path);

  // open() accepts a directory for reading; the checker reads only files.
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    return failure(error, OsStep::kOpen, path);
  }
  if (S_ISDIR(info.st_mode)) {
    close(fd);
    return failure(EISDIR, OsStep::kOpen, path);
  }
  handle = fd;
  return OsStatus{};
}

OsStatus createOrTruncate(const std::string& path, int& handle) {
  if (hasEmbeddedNul(path)) return failure(EINVAL, OsStep::kOpen, path);
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return failure(errno, OsStep::kOpen, path);
  handle = fd;
  return OsStatus{};
}

OsStatus readBlock(int handle, uint8_t* buffer, std::size_t capacity, std::size_t& received) {
  received = 0;
  ssize_t count;
  do {
    count = read(handle, buffer, capacity);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return failure(errno, OsStep::kRead, std::string());
  received = static_cast<std::size_t>(count);
  return OsStatus{};
}

OsStatus writeBlock(int handle, const uint8_t* bytes, std::size_t count, std::size_t& stored) {
  stored = 0;
  ssize_t written;
  do {
    written = write(handle, bytes, count);
  } while (written < 0 && errno == EINTR);
  if (written < 0) return failure(errno, OsStep::kWrite, std::string());
  stored = static_cast<std::size_t>(written);
  return OsStatus{};
}

OsStatus writeAll(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t stored = 0;
    const OsStatus status =
        writeBlock(handle, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), stored);
    if (!status.ok()) return status;
    if (stored == 0) return failure(EIO, OsStep::kWrite, std::string());
    bytes.remove_prefix(stored);
  }
  return OsStatus{};
}

OsStatus closeHandle(int handle) {
  // Not restarted on EINTR: the handle is released by then, and a second
  // close could hit a handle that another open has since been given.
  if (close(handle) == 0 || errno == EINTR) return OsStatus{};
  return failure(errno, OsStep::kClose, std::string());
}

bool isCharacterDevice(int handle) {
  struct stat info;
  return fstat(handle, &info) == 0 && S_ISCHR(info.st_mode);
}

OsStatus openDiscard(int& handle) {
  static constexpr const char* kNullDevice = "/dev/null";
  int fd;
  do {
    fd = open(kNullDevice, O_WRONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return failure(errno, OsStep::kOpen, kNullDevice);
  handle = fd;
  return OsStatus{};
}

std::string reopeningName(int handle) {
  return "/dev/fd/" + std::to_string(handle);
}

long long regularFileSize(int handle) {
  struct stat info;
  if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<long long>(info.st_size);
}

}  // namespace segcheck
