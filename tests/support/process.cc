#include "support/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace segcheck::test {

namespace {

std::string drain(int handle) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(handle, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(handle);
  return bytes;
}

void feed(int handle, std::string bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = write(handle, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child stopped reading: that is its right
    at += static_cast<std::size_t>(n);
  }
  close(handle);
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
  int in[2], out[2], err[2], started[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC) ||
      pipe2(started, O_CLOEXEC)) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // A child that exits without reading its input must not take the test
  // down with SIGPIPE while the feeder is still writing.
  std::signal(SIGPIPE, SIG_IGN);
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    if (options.closeStandardInput) {
      close(0);
    } else if (options.standardInput) {
      dup2(in[0], 0);
    } else {
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
    }
    if (options.closeStandardOutput) {
      close(1);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
      _exit(126);
    if (options.beforeExec) options.beforeExec();
    execv(program.c_str(), argv.data());
    // The pipe closes at a successful exec; a failed one sends its errno.
    const int error = errno;
    if (write(started[1], &error, sizeof error) < 0) _exit(127);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  close(started[1]);
  std::thread feeder(feed, in[1], options.standardInput.value_or(""));
  std::string errorText;
  std::thread errorReader([&] { errorText = drain(err[0]); });
  ProcessResult result;
  result.standardOutput = drain(out[0]);
  feeder.join();
  errorReader.join();
  result.standardError = errorText;
  int startError = 0;
  if (read(started[0], &startError, sizeof startError) == sizeof startError) {
    result.startError = startError;
  }
  close(started[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string toolPath(const std::string& name) {
  return std::string(SEGCHECK_BINARY_DIR) + "/" + name;
}

namespace {

// Whether every directory from the root down to `path` lets other users pass.
bool traversableByAll(const std::filesystem::path& path) {
  std::filesystem::path at;
  for (const auto& part : std::filesystem::absolute(path)) {
    at /= part;
    struct stat info;
    if (stat(at.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
  }
  return true;
}

std::filesystem::path scratchRoot() {
  const std::filesystem::path system = std::filesystem::temp_directory_path();
  if (traversableByAll(system) || !traversableByAll("/tmp")) return system;
  return "/tmp";
}

}  // namespace

ScratchDir::ScratchDir() {
  std::string pattern = (scratchRoot() / "segcheck-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::string& bytes) const {
  const std::string target = file(name);
  writeFile(target, bytes);
  return target;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream) throw std::runtime_error("cannot write " + path);
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

bool fileExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* directory = opendir(folder.c_str());
  while (const dirent* entry = directory ? readdir(directory) : nullptr) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (directory) closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace segcheck::test
