// os_file.h's services over std::FILE (see portable_file.h).

#include "textio/portable_file.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "textio/exit_codes.h"
#include "textio/os_file.h"

namespace segcheck {

namespace {

struct OpenFile {
  std::FILE* file = nullptr;
  // Where the file was opened from, for reopeningName.
  std::string path;
  bool inUse = false;
  bool discard = false;
  // The size in bytes found when it was opened; -1 for no regular file.
  long long size = -1;
};

constexpr int kFirstHandle = 3;
constexpr const char* kReopeningPrefix = "/dev/fd/";

std::vector<OpenFile>& openFiles() {
  static std::vector<OpenFile> files(kFirstHandle);
  return files;
}

std::FILE* standardFile(int handle) {
  if (handle == 0) return stdin;
  if (handle == 1) return stdout;
  if (handle == 2) return stderr;
  return nullptr;
}

// The file behind a handle, or nullptr (and false) for a handle not open.
bool lookUp(int handle, OpenFile*& found) {
  std::vector<OpenFile>& files = openFiles();
  if (handle < 0 || handle >= static_cast<int>(files.size())) return false;
  if (handle < kFirstHandle) {
    files[handle].file = standardFile(handle);
    files[handle].inUse = true;
  }
  if (!files[handle].inUse) return false;
  found = &files[handle];
  return true;
}

int takeHandle(const OpenFile& opened) {
  std::vector<OpenFile>& files = openFiles();
  for (std::size_t k = kFirstHandle; k < files.size(); ++k) {
    if (!files[k].inUse) {
      files[k] = opened;
      return static_cast<int>(k);
    }
  }
  files.push_back(opened);
  return static_cast<int>(files.size() - 1);
}

bool isOneOf(int value, std::initializer_list<int> candidates) {
  for (int candidate : candidates) {
    if (value == candidate) return true;
  }
  return false;
}

OsStatus failure(int systemError, OsStep step) {
  // A failed call that left errno unset still failed.
  if (systemError == 0) systemError = EIO;
  return OsStatus{dosCodeFor(systemError, step, std::string()), systemError};
}

// The size of a file just opened, at its first byte; -1 when it cannot be
// told (a pipe, a device, more than a long holds).
long long sizeOf(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return end < 0 ? -1 : static_cast<long long>(end);
}

// "/dev/fd/N" for a handle of this table: the path it was opened from.
bool reopenedPath(const std::string& path, std::string& reopened) {
  const std::string prefix = kReopeningPrefix;
  if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size()) return false;
  int handle = 0;
  for (std::size_t k = prefix.size(); k < path.size(); ++k) {
    if (path[k] < '0' || path[k] > '9' || handle > 1000000) return false;
    handle = handle * 10 + (path[k] - '0');
  }
  OpenFile* file = nullptr;
  if (handle < kFirstHandle || !lookUp(handle, file) || file->discard) return false;
  reopened = file->path;
  return true;
}

}  // namespace

uint16_t dosCodeFor(int systemError, OsStep step, const std::string&) {
  if (systemError == ENOENT) return kFileNotFound;
  if (isOneOf(systemError, {ENOTDIR, ENAMETOOLONG, ELOOP})) return kPathNotFound;
  if (isOneOf(systemError, {EMFILE, ENFILE})) return kTooManyOpenFiles;
  if (isOneOf(systemError, {EACCES, EPERM, EROFS, EISDIR, ETXTBSY})) return kAccessDenied;
  if (systemError == EBADF) return kInvalidHandle;
  if (step == OsStep::kWrite && isOneOf(systemError, {ENOSPC, EFBIG})) return kDiskFull;
  if (step == OsStep::kWrite) return kWriteFault;
  if (step == OsStep::kRead) return kReadFault;
  return kGeneralFailure;
}

OsStatus openExisting(const std::string& path, int& handle) {
  if (path.find('\0') != std::string::npos) return failure(EINVAL, OsStep::kOpen);
  std::string opened = path;
  reopenedPath(path, opened);
  errno = 0;
  std::FILE* file = std::fopen(opened.c_str(), "rb");
  if (file == nullptr) return failure(errno, OsStep::kOpen);
  const long long size = sizeOf(file);
  // Some systems open a folder for reading; its first read fails, and that
  // is told as the open's failure, as the checker refuses a folder.
  errno = 0;
  const int first = std::fgetc(file);
  if (first == EOF && std::ferror(file)) {
    const int error = errno == 0 ? EISDIR : errno;
    std::fclose(file);
    return failure(error, OsStep::kOpen);
  }
  if (first != EOF) std::ungetc(first, file);
  OpenFile entry;
  entry.file = file;
  entry.path = opened;
  entry.inUse = true;
  entry.size = size;
  handle = takeHandle(entry);
  return OsStatus{};
}

OsStatus createOrTruncate(const std::string& path, int& handle) {
  if (path.find('\0') != std::string::npos) return failure(EINVAL, OsStep::kOpen);
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return failure(errno, OsStep::kOpen);
  // The writer has its own block: each write goes to the system at once, so
  // that a full medium is told at the write that meets it.
  std::setvbuf(file, nullptr, _IONBF, 0);
  OpenFile entry;
  entry.file = file;
  entry.path = path;
  entry.inUse = true;
  handle = takeHandle(entry);
  return OsStatus{};
}

OsStatus openDiscard(int& handle) {
  OpenFile entry;
  entry.inUse = true;
  entry.discard = true;
  handle = takeHandle(entry);
  return OsStatus{};
}

std::string reopeningName(int handle) {
  return kReopeningPrefix + std::to_string(handle);
}

OsStatus readBlock(int handle, uint8_t* buffer, std::size_t capacity, std::size_t& received) {
  received = 0;
  OpenFile* file = nullptr;
  if (!lookUp(handle, file) || file->discard) return failure(EBADF, OsStep::kRead);
  errno = 0;
  received = std::fread(buffer, 1, capacity, file->file);
  if (received == 0 && std::ferror(file->file)) {
    const int error = errno;
    std::clearerr(file->file);
    return failure(error, OsStep::kRead);
  }
  return OsStatus{};
}

OsStatus writeBlock(int handle, const uint8_t* bytes, std::size_t count, std::size_t& stored) {
  stored = 0;
  OpenFile* file = nullptr;
  if (!lookUp(handle, file)) return failure(EBADF, OsStep::kWrite);
  if (file->discard) {
    stored = count;
    return OsStatus{};
  }
  errno = 0;
  stored = std::fwrite(bytes, 1, count, file->file);
  if (std::fflush(file->file) != 0 || (stored < count && std::ferror(file->file))) {
    const int error = errno;
    std::clearerr(file->file);
    return failure(error, OsStep::kWrite);
  }
  return OsStatus{};
}

OsStatus writeAll(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t stored = 0;
    const OsStatus status =
        writeBlock(handle, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), stored);
    if (!status.ok()) return status;
    if (stored == 0) return failure(EIO, OsStep::kWrite);
    bytes.remove_prefix(stored);
  }
  return OsStatus{};
}

OsStatus closeHandle(int handle) {
  OpenFile* file = nullptr;
  if (!lookUp(handle, file)) return failure(EBADF, OsStep::kClose);
  // The standard files stay open, as they do for the POSIX layer's callers.
  if (handle < kFirstHandle) return OsStatus{};
  std::FILE* stream = file->file;
  *file = OpenFile{};
  if (stream == nullptr) return OsStatus{};
  errno = 0;
  if (std::fclose(stream) != 0) return failure(errno, OsStep::kClose);
  return OsStatus{};
}

bool isCharacterDevice(int handle) {
  OpenFile* file = nullptr;
  return lookUp(handle, file) && file->discard;
}

long long regularFileSize(int handle) {
  OpenFile* file = nullptr;
  if (!lookUp(handle, file)) return -1;
  return file->size;
}

const char* nullDeviceName() {
#ifdef _WIN32
  return "NUL";
#else
  return "/dev/null";
#endif
}

bool opensForReading(const std::string& path) {
  int handle = -1;
  if (!openExisting(path, handle).ok()) return false;
  closeHandle(handle);
  return true;
}

}  // namespace segcheck
