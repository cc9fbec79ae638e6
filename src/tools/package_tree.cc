#include "tools/package_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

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

Failure writeInto(const PackageTree& tree, const std::string& root) {
  for (const std::string& folder : tree.folders()) {
    const std::string path = root + "/" + folder;
    if (::mkdir(path.c_str(), kFolderMode) != 0 || ::chmod(path.c_str(), kFolderMode) != 0) {
      return systemFailure(kWriteFault, "create the folder", path, errno);
    }
  }
  for (const PackageFile& file : tree.files) {
    const unsigned mode = file.executable ? kProgramMode : kFileMode;
    if (Failure error = writeDurableFile(root + "/" + file.path, file.bytes, mode)) return error;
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

Failure writePackageFolder(const PackageTree& tree, const std::string& output) {
  const ToolActivity activity("writing the package '" + output + "'");
  PendingFolder folder;
  if (Failure error = folder.begin(output, "package")) return error;
  if (Failure error = writeInto(tree, folder.path())) return error;
  return folder.commitAsFolder();
}

}  // namespace segcheck
