#include "run/file_stop.h"

#include <string>

#include "run/run_end.h"
#include "textio/failure_text.h"

namespace segcheck {

void stopOnFailure(const TextReader& reader, std::string_view what, CallSite site) {
  // Called after every byte of the answer: the test comes first.
  if (reader.errorCode() == 0) return;
  stopOnFailure(fileFailure(reader, what), site);
}

void stopOnInstanceOpenFailure(const TextReader& reader, CallSite site) {
  if (reader.errorCode() == 0) return;
  std::string reason = fileFailureMessage(reader, "open instance file");
  if (!reader.name().empty() && reader.name()[0] == '-') {
    // runtimeErrorStop puts "segcheck: " before the first line only.
    reason +=
        "\nsegcheck: usage: segcheck INSTANCE x ANSWER x VERDICT (there are no options: a word "
        "beginning with '-' is a file name)";
  }
  runtimeErrorStop(reader.errorCode(), reason, site);
}

void stopOnFailure(const TextWriter& writer, std::string_view what, CallSite site) {
  if (writer.errorCode() == 0) return;
  stopOnFailure(fileFailure(writer, what), site);
}

}  // namespace segcheck
