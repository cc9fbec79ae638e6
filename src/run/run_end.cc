#include "run/run_end.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "textio/os_file.h"

namespace segcheck {

namespace {

// Thrown by endRun and caught by conductRun only: the way every end of a run
// unwinds to its start.
struct RunEnd {
  int status;
};

const RunEnvironment kDefaultEnvironment{};
const RunEnvironment* gEnvironment = nullptr;
RunOutcome* gOutcome = nullptr;

// A 16-bit value naming the source file of a call site, so that the error
// line's location tells file and line apart without a debugger.
uint16_t fileTag(const char* path) {
  const char* base = std::strrchr(path, '/');
  base = base ? base + 1 : path;
  uint16_t tag = 0xFFFF;
  for (const char* c = base; *c; ++c)
    tag = static_cast<uint16_t>(tag * 31 + static_cast<unsigned char>(*c));
  return tag;
}

}  // namespace

RunOutcome conductRun(const RunEnvironment& environment, void (*body)()) {
  RunOutcome outcome;
  gEnvironment = &environment;
  gOutcome = &outcome;
  try {
    body();
  } catch (const RunEnd& end) {
    outcome.exitStatus = end.status;
  }
  gEnvironment = nullptr;
  gOutcome = nullptr;
  return outcome;
}

const RunEnvironment& currentEnvironment() {
  return gEnvironment ? *gEnvironment : kDefaultEnvironment;
}

void recordVerdict(bool accepted, std::string_view line, const Rejection* rejection) {
  if (gOutcome == nullptr) return;
  gOutcome->kind = RunOutcome::Kind::kVerdict;
  gOutcome->accepted = accepted;
  gOutcome->verdictLine = std::string(line);
  if (rejection != nullptr) gOutcome->rejection = *rejection;
}

void writeStandardError(std::string_view bytes) {
  writeAll(currentEnvironment().standardError, bytes);
}

void runtimeErrorStop(int code, std::string_view reason, CallSite site) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", code & 0xFF,
                static_cast<unsigned>(fileTag(site.file_name())),
                static_cast<unsigned>(site.line() & 0xFFFF));
  const RunEnvironment& environment = currentEnvironment();
  // A handle that refuses the lines leaves nowhere to tell that: the exit
  // status still carries the code.
  writeAll(environment.standardOutput, line);
  writeAll(environment.standardError, "segcheck: " + std::string(reason) + "\n");
  if (gOutcome != nullptr) {
    gOutcome->kind = RunOutcome::Kind::kRuntimeError;
    gOutcome->errorCode = code;
    gOutcome->errorReason = std::string(reason);
  }
  endRun(code);
}

void stopOnFailure(const Failure& failure, CallSite site) {
  if (failure) runtimeErrorStop(failure.code, failure.reason, site);
}

void endRun(int status) {
  if (gEnvironment == nullptr || gEnvironment->endProcessAtEnd) std::_Exit(status);
  throw RunEnd{status};
}

}  // namespace segcheck
