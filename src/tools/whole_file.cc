#include "tools/whole_file.h"

#include <cstdint>
#include <memory>

#include "textio/byte_display.h"
#include "textio/failure_text.h"
#include "textio/os_file.h"

namespace segcheck {

namespace {

constexpr std::size_t kBlock = 1 << 16;

Failure failure(OsStatus status, std::string_view verb, std::string_view what,
                const std::string& path, bool pathAsIs) {
  std::string action(verb);
  if (!what.empty()) action.append(" ").append(what);
  const std::string reason =
      status.systemError != 0 ? describeSystemError(status.systemError) : std::string();
  return {status.code, cannotMessage(action, pathAsIs ? path : displayBytes(path), reason)};
}

// Every block of the handle to `take`; the status of the read that failed.
OsStatus readAllBlocks(int handle, const BlockTaker& take) {
  const std::unique_ptr<uint8_t[]> block(new uint8_t[kBlock]);
  for (;;) {
    std::size_t received = 0;
    if (const OsStatus status = readBlock(handle, block.get(), kBlock, received); !status.ok()) {
      return status;
    }
    if (received == 0) return {};
    take(std::string_view(reinterpret_cast<const char*>(block.get()), received));
  }
}

}  // namespace

Failure readInBlocks(const std::string& path, std::string_view what, const BlockTaker& take,
                     bool pathAsIs) {
  int handle = -1;
  if (const OsStatus status = openExisting(path, handle); !status.ok()) {
    return failure(status, "open", what, path, pathAsIs);
  }
  if (const OsStatus status = readAllBlocks(handle, take); !status.ok()) {
    closeHandle(handle);
    return failure(status, "read", what, path, pathAsIs);
  }
  if (const OsStatus status = closeHandle(handle); !status.ok()) {
    return failure(status, "close", what, path, pathAsIs);
  }
  return {};
}

Failure readHandleInBlocks(int handle, std::string_view unnamed, const BlockTaker& take) {
  const OsStatus status = readAllBlocks(handle, take);
  if (status.ok()) return {};
  return {status.code, cannotMessage("read", "", describeSystemError(status.systemError), unnamed)};
}

Failure readWholeFile(const std::string& path, std::string_view what, std::string& bytes,
                      bool pathAsIs) {
  int handle = -1;
  if (const OsStatus status = openExisting(path, handle); !status.ok()) {
    return failure(status, "open", what, path, pathAsIs);
  }
  bytes.clear();
  // A regular file's size is known: one allocation of it, not doubling
  // growth that may take twice the file.
  if (const long long size = regularFileSize(handle); size > 0) {
    bytes.reserve(static_cast<std::size_t>(size) + kBlock);
  }
  std::size_t received = 0;
  do {
    const std::size_t at = bytes.size();
    bytes.resize(at + kBlock);
    const OsStatus status =
        readBlock(handle, reinterpret_cast<uint8_t*>(bytes.data()) + at, kBlock, received);
    bytes.resize(at + received);
    if (!status.ok()) {
      closeHandle(handle);
      return failure(status, "read", what, path, pathAsIs);
    }
  } while (received != 0);
  if (const OsStatus status = closeHandle(handle); !status.ok()) {
    return failure(status, "close", what, path, pathAsIs);
  }
  return {};
}

}  // namespace segcheck
