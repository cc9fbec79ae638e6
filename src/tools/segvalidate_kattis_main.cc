// segvalidate-kattis < INSTANCE: segvalidate's checks as a Kattis input
// validator, for the input_validators/ folder of a Kattis problem package.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "run/process_setup.h"
#include "run/tool_command_line.h"
#include "textio/exit_codes.h"
#include "textio/failure_text.h"
#include "textio/os_file.h"
#include "tools/instance_validator.h"
#include "tools/out_of_memory.h"

namespace {

constexpr segcheck::ToolDescription kTool = {
    .name = "segvalidate-kattis",
    .usage = "Usage: segvalidate-kattis [ignored ...] < INSTANCE\n",
    .help =
        "Checks the instance on standard input as segvalidate does, in the Kattis\n"
        "input validators' convention: exit status 42 when it holds no error, 43\n"
        "when it does, with segvalidate's report (the findings by kind, the first\n"
        "three of each, then the summary line) on standard output. Warnings are reported but do "
        "not make the\n"
        "instance invalid. Arguments (input validator flags) are ignored.\n"
        "\n"
        "Options (as the only argument):\n"
        "  --help     display this help and exit\n"
        "  --version  output version information and exit\n"
        "\n"
        "Exit status:\n"
        "  42         the instance is valid\n"
        "  43         the instance has errors\n"
        "  1          standard input cannot be read\n",
};

// The instance as a file that can be read twice: standard input itself when
// it is a regular file (reopened through /dev/fd/0 from its first byte),
// else a copy in a temporary file, removed at the end.
class InstanceFile {
 public:
  ~InstanceFile() {
    if (!copy_.empty()) ::unlink(copy_.c_str());
  }

  // The failure's text, or empty.
  std::string open() {
    struct stat info;
    if (::fstat(0, &info) == 0 && S_ISREG(info.st_mode)) {
      path_ = "/dev/fd/0";
      return "";
    }
    const char* temporary = std::getenv("TMPDIR");
    copy_ = std::string(temporary && *temporary ? temporary : "/tmp") + "/segvalidate-XXXXXX";
    const int handle = ::mkstemp(copy_.data());
    if (handle < 0) {
      const std::string reason = segcheck::cannotMessage(
          "create a copy of standard input in", copy_, segcheck::describeSystemError(errno));
      copy_.clear();
      return reason;
    }
    char block[1 << 16];
    for (;;) {
      const ssize_t got = ::read(0, block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        const int error = errno;
        ::close(handle);
        if (got == 0) break;
        return segcheck::cannotMessage("read", "", segcheck::describeSystemError(error),
                                       "standard input");
      }
      const segcheck::OsStatus written =
          segcheck::writeAll(handle, std::string_view(block, static_cast<std::size_t>(got)));
      if (!written.ok()) {
        ::close(handle);
        return segcheck::cannotMessage("write", copy_,
                                       segcheck::describeSystemError(written.systemError));
      }
    }
    path_ = copy_;
    return "";
  }

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string copy_;
};

}  // namespace

int runMain(int argc, char** argv) {
  if (const std::optional<int> status = segcheck::answerSoleRequest(kTool, argc, argv)) {
    return *status;
  }
  const segcheck::ToolActivity activity("validating the instance on standard input");
  InstanceFile instance;
  if (const std::string failure = instance.open(); !failure.empty()) {
    std::fprintf(stderr, "segvalidate-kattis: %s\n", failure.c_str());
    return segcheck::kKattisInputUnreadable;
  }
  segcheck::ValidationReport report;
  // Summarised: only the findings shown are kept.
  const segcheck::ValidationOptions options = {.keepAll = false};
  if (const segcheck::ToolError error =
          segcheck::validateInstance(instance.path(), report, options)) {
    std::fprintf(stderr, "segvalidate-kattis: %s\n", error.reason.c_str());
    return segcheck::kKattisInputUnreadable;
  }
  // Summarised, as segvalidate prints it: a judge shows a few lines only.
  const std::string text =
      segcheck::formatReport("standard input", report, segcheck::ReportStyle{});
  std::fwrite(text.data(), 1, text.size(), stdout);
  return segcheck::hasErrors(report, false) ? segcheck::kKattisInputInvalid
                                            : segcheck::kKattisInputValid;
}

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  return segcheck::runTool("segvalidate-kattis", segcheck::kKattisInputUnreadable,
                           [&] { return runMain(argc, argv); });
}
