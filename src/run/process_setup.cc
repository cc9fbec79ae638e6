#include "run/process_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace segcheck {

void reserveStandardHandles() {
  for (int handle = 0; handle <= 2; ++handle) {
    if (fcntl(handle, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free number, which is this one.
    const int flags = handle == 0 ? O_WRONLY : O_RDONLY;
    const int opened = open("/dev/null", flags);
    if (opened != -1 && opened != handle) close(opened);
  }
}

void prepareProcess() {
  reserveStandardHandles();
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace segcheck
