#include "run/file_failure.h"

#include "run/run_control.h"
#include "textio/failure_text.h"

namespace segcheck {

void stopOnFailure(const TextReader& reader, std::string_view what, std::source_location site) {
  if (reader.errorCode() == 0) return;
  runtimeErrorStop(reader.errorCode(), fileFailureMessage(reader, what), site);
}

void stopOnFailure(const TextWriter& writer, std::string_view what, std::source_location site) {
  if (writer.errorCode() == 0) return;
  runtimeErrorStop(writer.errorCode(), fileFailureMessage(writer, what), site);
}

}  // namespace segcheck
