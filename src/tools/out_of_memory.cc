#include "tools/out_of_memory.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

namespace segcheck {

namespace {

constexpr int kLevels = 4;
constexpr std::size_t kActivityBytes = 240;
char activities[kLevels][kActivityBytes];
std::size_t activityLengths[kLevels];
int currentLevel = 0;  // activities[0 .. currentLevel-1] are set

constexpr std::string_view kStarting = "starting";

void writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(2, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void reportOutOfMemory(std::string_view tool) {
  const std::string_view activity =
      currentLevel == 0
          ? kStarting
          : std::string_view(activities[currentLevel - 1], activityLengths[currentLevel - 1]);
  writeAll(tool);
  writeAll(": out of memory while ");
  writeAll(activity);
  writeAll("\n");
}

}  // namespace

ToolActivity::ToolActivity(std::string_view what) : level_(currentLevel) {
  if (level_ >= kLevels) return;
  const std::size_t length = std::min(what.size(), kActivityBytes);
  std::memcpy(activities[level_], what.data(), length);
  activityLengths[level_] = length;
  currentLevel = level_ + 1;
}

ToolActivity::~ToolActivity() {
  // While an exception unwinds, the innermost activity stays for the report.
  if (std::uncaught_exceptions() > 0) return;
  currentLevel = std::min(level_, kLevels);
}

int runTool(std::string_view tool, int outOfMemoryStatus, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(tool);
  } catch (const std::length_error&) {
    reportOutOfMemory(tool);
  }
  currentLevel = 0;
  return outOfMemoryStatus;
}

}  // namespace segcheck
