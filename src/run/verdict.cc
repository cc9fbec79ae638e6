#include "run/verdict.h"

#include "run/command_line.h"
#include "run/file_stop.h"
#include "run/run_end.h"
#include "textio/text_writer.h"

namespace segcheck {

namespace {

constexpr std::size_t kMaxVerdictLine = 255;

// Creates (or empties) the verdict file named by argument 5, writes the one
// line and CR LF, closes it and ends the run with exit status 0.
// A rejection, when given, is told on standard error once the verdict is
// written.
[[noreturn]] void writeVerdict(bool accepted, std::string_view line,
                               const Rejection* rejection = nullptr) {
  const RunEnvironment& environment = currentEnvironment();
  TextWriter writer(environment.standardOutput);
  writer.createForWriting(commandArgument(environment.commandTail, 5));
  stopOnFailure(writer, "create verdict file");
  writer.writeText(line);
  writer.endLine();
  stopOnFailure(writer, "write verdict file");
  writer.close();
  stopOnFailure(writer, "write verdict file");
  recordVerdict(accepted, line, rejection);
  if (rejection != nullptr) writeStandardError(rejectionLine(*rejection));
  endRun(0);
}

}  // namespace

std::string failureLine(std::string_view message) {
  std::string line = "PCT=0 ";
  line += message;
  if (line.size() > kMaxVerdictLine) line.resize(kMaxVerdictLine);
  return line;
}

void failVerdict(std::string_view message) {
  writeVerdict(false, failureLine(message));
}

void rejectAnswer(std::string_view message, const Rejection& rejection) {
  writeVerdict(false, failureLine(message), &rejection);
}

void writeSuccessVerdict() {
  writeVerdict(true, "PCT=10 OK");
}

}  // namespace segcheck
