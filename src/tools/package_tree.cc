#include "tools/package_tree.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "textio/exit_codes.h"
#include "textio/failure_text.h"
#include "textio/os_file.h"

namespace segcheck {

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  return ::remove(path);
}

// Removes the folder and all it holds; a failure leaves what it could not
// remove.
void removeTree(const std::string& path) {
  ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

ToolError systemFailure(int code, std::string_view what, const std::string& name, int error) {
  return {code, cannotMessage(what, name, describeSystemError(error))};
}

ToolError writeOneFile(const std::string& path, const PackageFile& file) {
  const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
  if (handle < 0) return systemFailure(kWriteFault, "create", path, errno);
  const unsigned mode = file.executable ? kProgramMode : kFileMode;
  const OsStatus written = writeAll(handle, file.bytes);
  const bool modeSet = ::fchmod(handle, mode) == 0;
  const int modeError = errno;
  const OsStatus closed = closeHandle(handle);
  if (!written.ok()) return systemFailure(kWriteFault, "write", path, written.systemError);
  if (!closed.ok()) return systemFailure(kWriteFault, "write", path, closed.systemError);
  if (!modeSet) return systemFailure(kWriteFault, "set the mode of", path, modeError);
  return {};
}

ToolError writeInto(const PackageTree& tree, const std::string& root) {
  for (const std::string& folder : tree.folders()) {
    const std::string path = root + "/" + folder;
    if (::mkdir(path.c_str(), kFolderMode) != 0 || ::chmod(path.c_str(), kFolderMode) != 0) {
      return systemFailure(kWriteFault, "create the folder", path, errno);
    }
  }
  for (const PackageFile& file : tree.files) {
    if (ToolError error = writeOneFile(root + "/" + file.path, file)) return error;
  }
  return {};
}

}  // namespace

void PackageTree::add(std::string path, std::string bytes, bool executable) {
  files.push_back(PackageFile{std::move(path), std::move(bytes), executable});
}

std::uint64_t PackageTree::totalBytes() const {
  std::uint64_t total = 0;
  for (const PackageFile& file : files) total += file.bytes.size();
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

ToolError writePackageFolder(const PackageTree& tree, const std::string& output) {
  struct stat existing;
  if (::lstat(output.c_str(), &existing) == 0) {
    return {kAccessDenied, "'" + output + "' exists already; segpack writes a new package only"};
  }
  std::string partial = output + ".partial-XXXXXX";
  if (::mkdtemp(partial.data()) == nullptr) {
    return systemFailure(kWriteFault, "create a folder beside", output, errno);
  }
  ::chmod(partial.c_str(), kFolderMode);
  ToolError error = writeInto(tree, partial);
  if (!error && ::rename(partial.c_str(), output.c_str()) != 0) {
    error = systemFailure(kWriteFault, "rename the new package to", output, errno);
  }
  if (error) removeTree(partial);
  return error;
}

}  // namespace segcheck
