#include "run/file_failure.h"

#include <string>

#include "run/run_control.h"

namespace segcheck {

namespace {

[[noreturn]] void stop(uint16_t code, int systemError, std::string_view what,
                       const std::string& name, std::string_view standardName,
                       std::source_location site) {
  std::string reason = "cannot " + std::string(what) + " ";
  reason += name.empty() ? "(" + std::string(standardName) + ")" : "'" + name + "'";
  if (systemError != 0) {
    reason += ": " + describeSystemError(systemError);
  } else if (code == kDiskFull) {
    reason += ": a write fell short (the medium is full)";
  }
  runtimeErrorStop(code, reason, site);
}

}  // namespace

void stopOnFailure(const TextReader& reader, std::string_view what, std::source_location site) {
  if (reader.errorCode() == 0) return;
  stop(reader.errorCode(), reader.systemError(), what, reader.name(), "standard input", site);
}

void stopOnFailure(const TextWriter& writer, std::string_view what, std::source_location site) {
  if (writer.errorCode() == 0) return;
  stop(writer.errorCode(), writer.systemError(), what, writer.name(), "standard output", site);
}

}  // namespace segcheck
