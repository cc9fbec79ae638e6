#include "tools/package_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>

#include "textio/byte_display.h"
#include "textio/exit_codes.h"
#include "textio/failure_text.h"
#include "textio/os_file.h"
#include "tools/atomic_output.h"
#include "tools/out_of_memory.h"

namespace segcheck {

namespace {

Failure systemFailure(int code, std::string_view what, const std::string& name, int error) {
  return {code, cannotMessage(what, name, describeSystemError(error))};
}

// The block in which a setter's file is copied.
constexpr std::size_t kCopyBlock = 64 * 1024;

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

FileIdentity identityOf(const struct stat& status) {
  return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

Failure changedSince(const SourceFile& source) {
  std::string reason = "'";
  reason += displayBytes(source.path);
  reason += "' changed after it was checked; run segpack again";
  return {kGeneralFailure, reason};
}

Failure checkHandle(int handle, const SourceFile& source) {
  struct stat status;
  if (::fstat(handle, &status) != 0) {
    return systemFailure(kReadFault, "read", displayBytes(source.path), errno);
  }
  if (!(identityOf(status) == source.identity)) return changedSince(source);
  return {};
}

// Copies the source's bytes to `output` (open for writing), checking that
// the source is still the file that was checked, before and after.
Failure copySource(const SourceFile& source, int output, const std::string& outputPath) {
  const std::string shown = displayBytes(source.path);
  const int input = ::open(source.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (input < 0) return systemFailure(kReadFault, "open", shown, errno);
  const auto closeInput = [input](Failure error) {
    ::close(input);
    return error;
  };
  if (Failure error = checkHandle(input, source)) return closeInput(error);
  const auto buffer = std::make_unique<char[]>(kCopyBlock);
  std::uint64_t copied = 0;
  for (;;) {
    const ssize_t got = ::read(input, buffer.get(), kCopyBlock);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return closeInput(systemFailure(kReadFault, "read", shown, errno));
    if (got == 0) break;
    copied += static_cast<std::uint64_t>(got);
    const OsStatus written = writeAll(output, std::string_view(buffer.get(), got));
    if (!written.ok()) {
      return closeInput(systemFailure(kWriteFault, "write", outputPath, written.systemError));
    }
  }
  if (copied != static_cast<std::uint64_t>(source.identity.size)) {
    return closeInput(changedSince(source));
  }
  return closeInput(checkHandle(input, source));
}

// A setter's file copied whole into the pending package: created
// exclusively, copied, given `mode`, fsync'ed and closed.
Failure writeDurableCopy(const std::string& path, const SourceFile& source, unsigned mode) {
  const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (handle < 0) return systemFailure(kWriteFault, "create", path, errno);
  Failure failure = copySource(source, handle, path);
  if (!failure && ::fchmod(handle, mode) != 0) {
    failure = systemFailure(kWriteFault, "write", path, errno);
  }
  if (!failure && ::fsync(handle) != 0) failure = systemFailure(kWriteFault, "write", path, errno);
  const OsStatus closed = closeHandle(handle);
  if (!failure && !closed.ok()) {
    failure = systemFailure(kWriteFault, "write", path, closed.systemError);
  }
  return failure;
}

Failure writeInto(const PackageTree& tree, const std::string& root) {
  for (const std::string& folder : tree.folders()) {
    const std::string path = root + "/" + folder;
    if (::mkdir(path.c_str(), kFolderMode) != 0 || ::chmod(path.c_str(), kFolderMode) != 0) {
      return systemFailure(kWriteFault, "create the folder", path, errno);
    }
  }
  for (const PackageFile& file : tree.files) {
    const unsigned mode = file.executable ? kProgramMode : kFileMode;
    const std::string path = root + "/" + file.path;
    Failure error = file.content.fromFile() ? writeDurableCopy(path, file.content.source, mode)
                                              : writeDurableFile(path, file.content.bytes, mode);
    if (error) return error;
  }
  return {};
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

Failure identifySourceFile(const std::string& path, SourceFile& source) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) {
    return systemFailure(kReadFault, "read", displayBytes(path), errno);
  }
  source = SourceFile{path, identityOf(status)};
  return {};
}

Failure checkSourceUnchanged(const SourceFile& source) {
  struct stat status;
  if (::stat(source.path.c_str(), &status) != 0 || !(identityOf(status) == source.identity)) {
    return changedSince(source);
  }
  return {};
}

std::uint64_t FileContent::size() const {
  return fromFile() ? static_cast<std::uint64_t>(source.identity.size) : bytes.size();
}

void PackageTree::add(std::string path, std::string bytes, bool executable) {
  add(std::move(path), FileContent{std::move(bytes), {}}, executable);
}

void PackageTree::add(std::string path, FileContent content, bool executable) {
  files.push_back(PackageFile{std::move(path), std::move(content), executable});
}

std::uint64_t PackageTree::totalBytes() const {
  std::uint64_t total = 0;
  for (const PackageFile& file : files) total += file.content.size();
  return total;
}

std::vector<std::string> PackageTree::folders() const {
  std::set<std::string> seen;
  std::vector<std::string> ordered;
  for (const PackageFile& file : files) {
    for (std::size_t slash = file.path.find('/'); slash != std::string::npos;
         slash = file.path.find('/', slash + 1)) {
      std::string folder = file.path.substr(0, slash);
      if (seen.insert(folder).second) ordered.push_back(std::move(folder));
    }
  }
  return ordered;
}

Failure writePackageFolder(const PackageTree& tree, const std::string& output) {
  const ToolActivity activity("writing the package '" + output + "'");
  PendingFolder folder;
  if (Failure error = folder.begin(output, "package")) return error;
  if (Failure error = writeInto(tree, folder.path())) return error;
  return folder.commitAsFolder();
}

}  // namespace segcheck
