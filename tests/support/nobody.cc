#include "support/nobody.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace segcheck::test {

namespace {

// The first directory on the way to `path` that other users cannot pass, or
// empty.
std::string closedDirectoryOnTheWay(const std::string& path) {
  std::filesystem::path at;
  const std::filesystem::path directory = std::filesystem::absolute(path).parent_path();
  for (const auto& part : directory) {
    at /= part;
    struct stat info;
    if (stat(at.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return at.string();
  }
  return {};
}

}  // namespace

void dropToNobody() {
  const gid_t group = kNobody;
  if (setgroups(1, &group) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(125);
}

NobodysCopy::NobodysCopy(const std::string& tool) : path_(dir_.file(tool)) {
  std::filesystem::copy_file(toolPath(tool), path_);
  if (chmod(path_.c_str(), 0755) != 0 || chmod(dir_.path().c_str(), 0711) != 0) {
    throw std::runtime_error("cannot open " + path_ + " to other users");
  }
}

std::string whyNobodyCannotStart(const std::string& program) {
  ProcessOptions options;
  options.beforeExec = dropToNobody;
  const ProcessResult result = runProcess(program, {}, options);
  if (result.startError == 0 && result.exitStatus == 125) {
    return "cannot change to the user nobody here";
  }
  if (result.startError == 0) return {};
  std::string why =
      "the user nobody cannot start " + program + ": " + std::strerror(result.startError);
  const std::string closed = closedDirectoryOnTheWay(program);
  if (!closed.empty()) why += " (" + closed + " is closed to other users)";
  return why;
}

}  // namespace segcheck::test
