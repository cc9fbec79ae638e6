// The operating system's file services under the text-file objects: open,
// create, read, write and close a handle, and translate each failure into the
// DOS-style code that the checker reports. Nothing here buffers or retries
// (beyond an interrupted call, which is restarted).
//
// Two implementations: os_file.cc over POSIX, which every program of the
// build uses, and portable_file.cc over the C++ standard library's
// std::FILE alone, which takes its place in the single-source checker
// (check.cpp) that testlib judges compile on their own systems.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/exit_codes.h"

namespace segcheck {

// Outcome of one operating-system call. `code` is 0 on success, else the
// DOS-style code (file_codes.h); `systemError` is the errno behind it, kept
// for messages a person reads.
struct OsStatus {
  uint16_t code = 0;
  int systemError = 0;
  bool ok() const { return code == 0; }
};

// Which step a failure happened in; decides the code of errnos that have no
// number of their own.
enum class OsStep { kOpen, kRead, kWrite, kClose };

// Maps an errno to the DOS-style code. `path` is the file named at open or
// create: ENOENT gives 2 when the file's directory exists and 3 when it does
// not. ENOSPC, EDQUOT and EFBIG while writing give 101.
uint16_t dosCodeFor(int systemError, OsStep step, const std::string& path);

// Opens an existing file for reading only; never creates or changes a file.
// A directory is refused with code 5. On success `handle` is set.
OsStatus openExisting(const std::string& path, int& handle);

// Creates the file with ordinary permissions (0666 less the umask), or cuts
// an existing one to length 0. On success `handle` is set.
OsStatus createOrTruncate(const std::string& path, int& handle);

// One read of at most `capacity` bytes; `received` is 0 at the end of data.
OsStatus readBlock(int handle, uint8_t* buffer, std::size_t capacity, std::size_t& received);

// One write of `count` bytes; `stored` tells how many the system took. A
// short count is reported in `stored` and is not itself a failure here.
OsStatus writeBlock(int handle, const uint8_t* bytes, std::size_t count, std::size_t& stored);

// Writes all of `bytes`, one write after another until the system has taken
// them; a write that takes nothing is the failure EIO. For what is written
// whole and unbuffered: a line told to a person, a small report file.
OsStatus writeAll(int handle, std::string_view bytes);

OsStatus closeHandle(int handle);

// Whether the handle is a character device (a terminal, /dev/null, ...).
bool isCharacterDevice(int handle);

// A handle whose writes are all taken and dropped (/dev/null).
OsStatus openDiscard(int& handle);

// A name that openExisting opens as the file behind `handle`, afresh from
// its first byte ("/dev/fd/N"). The handle must stay open meanwhile.
std::string reopeningName(int handle);

// The size in bytes of the regular file behind the handle; -1 when the
// handle is no regular file (a pipe, a device) or cannot be asked.
long long regularFileSize(int handle);

}  // namespace segcheck
