// Allocation failure in the setter's tools: one line on standard error
// naming what the tool was doing, and the tool's documented error status,
// never an abort.
//
// A tool says what it is doing with a ToolActivity for as long as it does
// it; runTool catches std::bad_alloc, and std::length_error (a size the
// library cannot allocate), from the tool's body and reports
// "TOOL: out of memory while ACTIVITY". The activity is held in fixed
// storage, so that telling it needs no memory.
#pragma once

#include <functional>
#include <string_view>

namespace segcheck {

// Sets the activity ("reading word list 'x.txt'") until it goes, then
// restores the one before. Longer texts are cut.
class ToolActivity {
 public:
  explicit ToolActivity(std::string_view what);
  ~ToolActivity();
  ToolActivity(const ToolActivity&) = delete;
  ToolActivity& operator=(const ToolActivity&) = delete;

 private:
  int level_;
};

// Runs `body` and returns its status; on an allocation failure writes
// "<tool>: out of memory while <activity>" and LF on standard error and
// returns `outOfMemoryStatus`.
int runTool(std::string_view tool, int outOfMemoryStatus, const std::function<int()>& body);

}  // namespace segcheck
