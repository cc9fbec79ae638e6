// Running as the unprivileged user `nobody`, for the tests of permission
// failures: root passes every permission check, so such a test gives up root
// in the child before the program starts.
//
// `nobody` must reach the program it runs. A clone under a private folder (a
// 0700 home folder, a `mktemp -d` folder) closes the built tools to it, so
// these tests run a copy of the tool placed where every user can reach it.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/process.h"

namespace segcheck::test {

inline constexpr uid_t kNobody = 65534;

// In a child: gives up root for `nobody` (its group as the only group);
// _exit(125) when the system refuses.
void dropToNobody();

// A copy of the built tool `tool`, mode 0755, in a scratch directory of mode
// 0711 on a path every user can traverse; removed with its directory.
class NobodysCopy {
 public:
  explicit NobodysCopy(const std::string& tool);

  const std::string& path() const { return path_; }

 private:
  ScratchDir dir_;
  std::string path_;
};

// Empty when `program` can be started as `nobody` here; else why it cannot
// (the user cannot be changed to, or the exec is refused, and by what).
std::string whyNobodyCannotStart(const std::string& program);

}  // namespace segcheck::test
